# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# cmake -DIN=FILE -DOUT=FILE [-DMANDOC=mandoc] [-DHEAD=FILE] -P windows-text.cmake
# Copies the text file IN to OUT with CRLF line breaks, for Notepad; given
# MANDOC, IN is a manual page and OUT gets it as plain ASCII text, which
# mandoc never hyphenates; given HEAD, the text of that file comes first. A
# text that is not ASCII begins with a byte-order mark, without which older
# Notepads do not read UTF-8.
if(MANDOC)
  execute_process(COMMAND ${MANDOC} -Tascii ${IN} OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  string(ASCII 8 backspace)
  string(REGEX REPLACE "[^\n]${backspace}" "" text "${text}")  # bold and underline
else()
  file(READ ${IN} text)
endif()
if(HEAD)
  file(READ ${HEAD} head)
  set(text "${head}\n\n${text}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
string(REGEX REPLACE "[ -~\r\n\t]" "" other "${text}")
if(other)
  string(ASCII 239 187 191 bom)
  set(text "${bom}${text}")
endif()
file(WRITE ${OUT} "${text}")
