# cmake -DREADME=README.md -DVERSION=V -P readme_version.cmake: every file
# name the README gives (iondrill-V..., iondrill_V_...) names this version.
file(READ ${README} text)
string(REGEX MATCHALL "iondrill[-_][0-9]+\\.[0-9]+\\.[0-9]+" names "${text}")
string(REPLACE "." "\\." version ${VERSION})
set(others ${names})
list(FILTER others EXCLUDE REGEX "^iondrill.${version}$")
if(NOT names OR others)
  message(FATAL_ERROR "${README} should name files of version ${VERSION} and no other, but names: ${names}")
endif()
