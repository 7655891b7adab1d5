# cmake -DIN=FILE -DOUT=FILE [-DMANDOC=mandoc] [-DHEAD=FILE] [-DCRLF=ON] -P text.cmake
# Copies the text file IN to OUT: given MANDOC, IN is a manual page and OUT
# gets it as plain ASCII text, which mandoc never hyphenates; HEAD, the text
# of a file put first; CRLF, Windows line breaks, for Notepad.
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
if(CRLF)
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE ${OUT} "${text}")
