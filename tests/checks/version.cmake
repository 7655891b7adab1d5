# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# cmake -DSOURCE=DIR -DVERSION=V "-DDATE=Month D, YYYY" -P version.cmake:
# debian/changelog's newest entry packages version V (V-N) on that date, no
# entry is dated after the one above it, and every file name the README
# gives (iondrill-V..., iondrill_V_...) names V.
string(REPLACE "." "\\." version ${VERSION})
file(STRINGS ${SOURCE}/debian/changelog newest LIMIT_COUNT 1)
file(STRINGS ${SOURCE}/debian/changelog signed REGEX "^ -- ")
list(GET signed 0 first)
string(REGEX MATCH "^([A-Z][a-z][a-z])[a-z]* ([0-9]+), ([0-9]+)$" date "${DATE}")
if(NOT newest MATCHES "^iondrill \\(${version}-[0-9]+\\) "
   OR NOT first MATCHES ", 0?${CMAKE_MATCH_2} ${CMAKE_MATCH_1} ${CMAKE_MATCH_3} ")
  message(FATAL_ERROR "debian/changelog's newest entry is not version ${VERSION}-N of ${DATE}: ${newest} ${first}")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(later 99991231)
foreach(line ${signed})
  string(REGEX MATCH ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " date "${line}")
  list(FIND months "${CMAKE_MATCH_2}" month)
  math(EXPR day "0${CMAKE_MATCH_3} * 10000 + ${month} * 100 + 0${CMAKE_MATCH_1}")
  if(month LESS 0 OR day GREATER later)
    message(FATAL_ERROR "debian/changelog: an entry not dated, or dated after the one above it: ${line}")
  endif()
  set(later ${day})
endforeach()
file(READ ${SOURCE}/README.md text)
string(REGEX MATCHALL "iondrill[-_][0-9]+\\.[0-9]+\\.[0-9]+" names "${text}")
set(others ${names})
list(FILTER others EXCLUDE REGEX "^iondrill.${version}$")
if(NOT names OR others)
  message(FATAL_ERROR "README.md should name files of version ${VERSION} and no other, but names: ${names}")
endif()
