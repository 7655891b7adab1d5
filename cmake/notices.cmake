# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# A program linked statically holds its C library and the compiler's runtime,
# so its archive carries their notices: NOTICE names what the program holds,
# under which licence, and where each licence text and notice file is. The
# texts are Debian's, from the packages that were linked. libstdc++ and
# libgcc need nothing more than their line in NOTICE: the GCC Runtime Library
# Exception lets a program compiled with them go under terms of its own.
set(runtime "- libstdc++ and libgcc, from GCC, under the GPL 3 with the GCC Runtime
  Library Exception, which puts no condition on a program compiled with them.")
if(WIN32)
  # Debian gathers the notices of all of MinGW-w64 in one copyright file.
  set(texts /usr/share/doc/mingw-w64-common/copyright:MINGW-W64.txt)
  set(held "- the MinGW-w64 runtime and its winpthreads library, under the Zope Public
  License 2.1 and the other terms in MINGW-W64.txt, which holds the notices
  of all of MinGW-w64.")
  set(program iondrill.exe)
  set(licence LICENSE.txt)
else()
  # glibc, under the LGPL 2.1, whose source must be had by whoever gets the
  # program: it is linked from Debian's libc6-dev unpacked beside glibc-source
  # of its version (tools/deps glibc), not from the machine's, whose source
  # the mirror may no longer hold. -B takes the start files (crt1.o and the
  # like) from there too, and the link's map is checked for any other libc.
  set(IONDRILL_GLIBC ${PROJECT_SOURCE_DIR}/build-glibc CACHE PATH "The glibc to link statically, as tools/deps glibc makes it")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE triple
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name OUTPUT_VARIABLE compiler
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(glibc ${IONDRILL_GLIBC}/usr/lib/${triple})
  if(NOT EXISTS ${glibc}/libc.a)
    message(FATAL_ERROR "No ${glibc}/libc.a to link: run tools/deps glibc ${IONDRILL_GLIBC}")
  endif()
  target_link_options(iondrill PRIVATE -B${glibc}/ -L${glibc} -Wl,-Map=${PROJECT_BINARY_DIR}/iondrill.map)
  get_filename_component(compiler ${compiler} DIRECTORY)
  add_custom_command(TARGET iondrill POST_BUILD VERBATIM
    COMMAND ${CMAKE_COMMAND} -DMAP=${PROJECT_BINARY_DIR}/iondrill.map "-DFROM=${IONDRILL_GLIBC};${compiler}"
            -P ${PROJECT_SOURCE_DIR}/cmake/scripts/link-inputs.cmake)
  set(version "")
  if(EXISTS ${glibc}/glibc-version)
    file(STRINGS ${glibc}/glibc-version version)
  endif()
  set(texts /usr/share/common-licenses/LGPL-2.1:LGPL-2.1 ${IONDRILL_GLIBC}/usr/share/doc/libc6-dev/copyright:COPYRIGHT.glibc)
  set(held "- the GNU C Library (glibc), under the GNU Lesser General Public License
  2.1 or later (LGPL-2.1, beside this file; glibc's notices: COPYRIGHT.glibc).
  The copy linked is Debian's glibc ${version}. Its exact source is in
  Debian's package of that source, released beside this archive as
    glibc-source_${version}_all.deb
  (dpkg-deb -x unpacks it: usr/src/glibc holds the source, patched as Debian
  built it, and Debian's build files), and iondrill's own source, to relink
  the program, as
    iondrill-${PROJECT_VERSION}.tar.gz
  If you pass this archive on, pass those files on with it: the LGPL gives
  whoever gets the program the right to glibc's source and to relink the
  program with a changed glibc.
  To relink, build your glibc so that /your/glibc/usr/lib/${triple}
  holds its libc.a and start files, then build iondrill from its source with
    cmake --preset ${CPACK_SYSTEM_NAME} -DIONDRILL_GLIBC=/your/glibc
    cmake --build --preset ${CPACK_SYSTEM_NAME}")
  set(program bin/iondrill)
  set(licence LICENSE)
endif()
set(notices "")
foreach(text ${texts})
  string(REPLACE ":" ";" text ${text})
  list(GET text 0 from)
  list(GET text 1 name)
  configure_file(${from} ${PROJECT_BINARY_DIR}/notices/${name} COPYONLY)
  list(APPEND notices ${PROJECT_BINARY_DIR}/notices/${name})
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/notices/NOTICE
"${program} is linked statically: beside iondrill's own code (MIT licence:
${licence}) it holds

${held}
${runtime}
")
list(APPEND notices ${PROJECT_BINARY_DIR}/notices/NOTICE)
