# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# The Unix tree: the program, its manual in section 6, the licence and the
# notices of what a program linked statically holds. The manual is the
# installed program's document: the README is for whoever gets the source.
# A packager who wants the program in games/ sets CMAKE_INSTALL_BINDIR=games.
include(GNUInstallDirs)
install(TARGETS iondrill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/iondrill.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES LICENSE ${notices} DESTINATION ${CMAKE_INSTALL_DOCDIR})
