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
  set(held "- the MinGW-w64 runtime, under the Zope Public License 2.1 and the other
  terms in MINGW-W64.txt, which holds the notices of all of MinGW-w64.")
  set(program iondrill.exe)
  set(licence LICENSE.txt)
else()
  # glibc, under the LGPL 2.1: the licence, Debian's notices for it, and where
  # the exact source of the copy linked is (the package that holds libc.a).
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.a OUTPUT_VARIABLE libc
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(REAL_PATH ${libc} libc)
  execute_process(COMMAND dpkg-query -S ${libc} OUTPUT_VARIABLE package COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "[:,].*" "" package "${package}")
  execute_process(COMMAND dpkg-query -W "-f=\${Version} \${source:Package} \${source:Version}" ${package}
                  OUTPUT_VARIABLE found COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(found UNIX_COMMAND "${found}")
  list(GET found 0 version)
  list(GET found 1 source)
  list(GET found 2 source_version)
  set(texts /usr/share/common-licenses/LGPL-2.1:LGPL-2.1 /usr/share/doc/${package}/copyright:COPYRIGHT.glibc)
  set(held "- the GNU C Library (glibc), under the GNU Lesser General Public License
  2.1 or later (LGPL-2.1, beside this file; glibc's notices: COPYRIGHT.glibc).
  The copy linked is Debian's ${package} ${version}, from the
  source package ${source} ${source_version}: on Debian,
  `apt-get source ${source}=${source_version}` fetches that exact source,
  and Debian's snapshot archive keeps every version it has shipped.
  To relink the program with a changed glibc, build that glibc, then build
  iondrill from its source, iondrill-${PROJECT_VERSION}.tar.gz, released beside
  this archive, with the compiler pointed at your glibc, for instance
  cmake --preset ${CPACK_SYSTEM_NAME} -DCMAKE_EXE_LINKER_FLAGS=\"${CMAKE_EXE_LINKER_FLAGS} -B/your/glibc/lib -L/your/glibc/lib\"
  and then cmake --build --preset ${CPACK_SYSTEM_NAME}.")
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
