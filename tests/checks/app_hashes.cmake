# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# cmake -DAPP=FOLDER -P app_hashes.cmake: fails unless the app's sw.js names
# every other file of the folder with its SHA-256, as the service worker
# takes a release only if each file it fetches has the hash sw.js gives.
get_filename_component(APP ${APP} ABSOLUTE)
file(READ ${APP}/sw.js worker)
string(REGEX MATCH "var files = {[^}]*}" files "${worker}")
string(REGEX MATCHALL "'[^']+': '[^']*'" named "${files}")
file(GLOB files RELATIVE ${APP} ${APP}/*)
list(REMOVE_ITEM files sw.js)
set(want "")
foreach(name IN LISTS files)
  file(SHA256 ${APP}/${name} sum)
  list(APPEND want "'${name}': '${sum}'")
endforeach()
list(SORT named)
list(SORT want)
if(NOT named STREQUAL want)
  message(FATAL_ERROR "sw.js names ${named}; the folder's other files, with their SHA-256, are ${want}")
endif()
list(LENGTH named count)
message(STATUS "sw.js names ${count} files, each with its SHA-256")
