# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# cmake -DSOURCE=DIR -DVERSION=V -P version.cmake: the newest entry of
# debian/changelog is version V, and every file name the README gives
# (iondrill-V..., iondrill_V_...) names it.
string(REPLACE "." "\\." version ${VERSION})
file(STRINGS ${SOURCE}/debian/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^iondrill \\(${version}\\) ")
  message(FATAL_ERROR "debian/changelog's newest entry is not version ${VERSION}: ${newest}")
endif()
file(READ ${SOURCE}/README.md text)
string(REGEX MATCHALL "iondrill[-_][0-9]+\\.[0-9]+\\.[0-9]+" names "${text}")
set(others ${names})
list(FILTER others EXCLUDE REGEX "^iondrill.${version}$")
if(NOT names OR others)
  message(FATAL_ERROR "README.md should name files of version ${VERSION} and no other, but names: ${names}")
endif()
