# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# cmake -DMAP=FILE "-DFROM=DIR;..." -P link-inputs.cmake: every file the
# linker loaded, as its map FILE names it, is the build's own or lies under
# one of the DIRs (the glibc whose source ships, the compiler's runtime), so
# that no library of the build machine enters a static program unnamed.
file(STRINGS ${MAP} loads REGEX "^LOAD /")
foreach(load ${loads})
  string(REGEX REPLACE "^LOAD " "" path "${load}")
  get_filename_component(path "${path}" REALPATH)
  set(known NO)
  foreach(dir ${FROM})
    get_filename_component(dir "${dir}" REALPATH)
    string(FIND "${path}" "${dir}/" at)
    if(at EQUAL 0)
      set(known YES)
    endif()
  endforeach()
  if(NOT known)
    message(FATAL_ERROR "The link loaded ${path}, which is neither the glibc of IONDRILL_GLIBC nor the compiler's")
  endif()
endforeach()
