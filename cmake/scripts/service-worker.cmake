# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# cmake -DTEMPLATE=sw.js.in -DAPP=folder -DVERSION=V -P service-worker.cmake
# writes APP/sw.js: the template with the version and, for each file that the
# worker keeps (every other file of the folder), the SHA-256 of the file as
# built, so that the worker can take a release only as itself.
set(files "")
file(GLOB kept RELATIVE ${APP} ${APP}/*)
list(REMOVE_ITEM kept sw.js)
list(SORT kept)
foreach(file IN LISTS kept)
  file(SHA256 ${APP}/${file} sum)
  string(APPEND files "${sep}'${file}': '${sum}'")
  set(sep ", ")
endforeach()
set(PROJECT_VERSION ${VERSION})
set(IONDRILL_FILES "{${files}}")
configure_file(${TEMPLATE} ${APP}/sw.js @ONLY)
