# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# One flat folder for a learner who unzips it: the program, the manual as its
# readme, the licence and the notices of what the program holds, as text
# files with Windows line breaks.
find_program(MANDOC mandoc REQUIRED)
file(WRITE ${PROJECT_BINARY_DIR}/readme-head "This is the manual of iondrill.exe ${PROJECT_VERSION}, for the learner
who plays it and the teacher who hands it out. Double-click iondrill.exe to
start the drill.")
set(texts "")
foreach(in ${PROJECT_BINARY_DIR}/iondrill.6 ${PROJECT_SOURCE_DIR}/LICENSE ${notices})
  get_filename_component(name ${in} NAME_WE)
  set(manual "")
  if(name STREQUAL "iondrill")
    set(name README)
    set(manual -DMANDOC=${MANDOC} -DHEAD=${PROJECT_BINARY_DIR}/readme-head)
  endif()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${name}.txt
    COMMAND ${CMAKE_COMMAND} -DIN=${in} -DOUT=${PROJECT_BINARY_DIR}/${name}.txt ${manual}
            -P ${PROJECT_SOURCE_DIR}/cmake/scripts/windows-text.cmake
    DEPENDS ${in} cmake/scripts/windows-text.cmake VERBATIM)
  list(APPEND texts ${PROJECT_BINARY_DIR}/${name}.txt)
endforeach()
add_custom_target(windows_texts ALL DEPENDS ${texts})
install(TARGETS iondrill RUNTIME DESTINATION .)
install(FILES ${texts} DESTINATION .)
