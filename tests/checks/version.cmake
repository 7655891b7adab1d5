# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# cmake -DSOURCE=DIR -DVERSION=V "-DDATE=Month D, YYYY" -P version.cmake:
# debian/changelog's newest entry packages version V (V-N) on that date
# (lintian, in check-dist, holds it to be newer than the entry below), and
# every file name the README gives (iondrill-V..., iondrill_V_...) names V.
string(REPLACE "." "\\." version ${VERSION})
file(STRINGS ${SOURCE}/debian/changelog newest LIMIT_COUNT 1)
file(STRINGS ${SOURCE}/debian/changelog first REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH "^([A-Z][a-z][a-z])[a-z]* ([0-9]+), ([0-9]+)$" date "${DATE}")
if(NOT newest MATCHES "^iondrill \\(${version}-[0-9]+\\) "
   OR NOT first MATCHES ", 0?${CMAKE_MATCH_2} ${CMAKE_MATCH_1} ${CMAKE_MATCH_3} ")
  message(FATAL_ERROR "debian/changelog's newest entry is not version ${VERSION}-N of ${DATE}: ${newest} ${first}")
endif()
file(READ ${SOURCE}/README.md text)
string(REGEX MATCHALL "iondrill[-_][0-9]+\\.[0-9]+\\.[0-9]+" names "${text}")
set(others ${names})
list(FILTER others EXCLUDE REGEX "^iondrill.${version}$")
if(NOT names OR others)
  message(FATAL_ERROR "README.md should name files of version ${VERSION} and no other, but names: ${names}")
endif()
