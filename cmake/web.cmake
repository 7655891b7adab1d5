# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# The web build, told here and nowhere else. One web page holds everything:
# the drill, its console and the licences. The program is built as a WASI
# command (iondrill.wasm) and made JavaScript by wasm2js
# (iondrill.wasm.mjs), which browsers run without WebAssembly, so that the
# page's policy allows neither eval nor WebAssembly and old browsers play it
# too; the page's own small loader, web/wasi.js, runs it, as emscripten's
# runtime would be most of what a slow phone downloads. Nothing in it waits:
# the page runs the drill again from its start, in a fresh instance, on all
# that was typed, and a read with no line left ends that instance. So each
# instance is small: 256 KiB of memory with 64 KiB of stack, where the
# drill's heap needs a few KiB however long the run. Without exceptions, type information and the
# destructors of statics (the instance is dropped, never exited into) the
# program behaves the same here (a failed allocation aborts either way) and
# is smaller. cmake/scripts/web-page.py then puts the page together: the
# template, the drill's first words in its markup (taken by running the
# drill, through the loader, on no input), the drill in the loader, the
# console's parts, each script minified by terser, the licences, and a
# policy that names each script and style by its hash.
find_program(WASM_OPT wasm-opt REQUIRED)
find_program(WASM2JS wasm2js REQUIRED)
find_program(TERSER terser REQUIRED)
find_program(NODE node REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(wasm_flags -Oz -flto -fno-exceptions -fno-rtti -fno-c++-static-destructors)
target_compile_options(ions PRIVATE ${wasm_flags})
target_compile_options(iondrill PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${wasm_flags}>)
set_target_properties(iondrill PROPERTIES SUFFIX .wasm)
# The C library's strerror, a tenth of the page, gives way to the page's own
# (web/strerror.c), which knows the few errors the program can meet here.
enable_language(C)
target_sources(iondrill PRIVATE web/strerror.c)
set_source_files_properties(web/strerror.c PROPERTIES COMPILE_OPTIONS "-Oz;-flto")
target_link_options(iondrill PRIVATE ${wasm_flags} -sSTANDALONE_WASM -sMALLOC=emmalloc -sTOTAL_STACK=65536
  -sINITIAL_MEMORY=262144)
# No instruction newer than the first WebAssembly comes in, as emscripten's
# own build leaves none. (wasm2js passes a 64-bit argument of an import as
# two 32-bit halves, so that no browser needs BigInt to call it.)
add_custom_command(TARGET iondrill POST_BUILD
  COMMAND ${WASM_OPT} --mvp-features -Oz $<TARGET_FILE:iondrill>
          -o $<TARGET_FILE:iondrill> VERBATIM)
add_custom_command(OUTPUT iondrill.wasm.mjs
  COMMAND ${WASM2JS} -Oz $<TARGET_FILE:iondrill> -o ${PROJECT_BINARY_DIR}/iondrill.wasm.mjs
  DEPENDS iondrill VERBATIM)
add_custom_target(web_drill DEPENDS iondrill.wasm.mjs) # for the apps of other folders to wait on

# The page alone (iondrill.html). The console goes in its parts, in the
# order they run: the tab's store, the runs, and the page that starts them.
set(console_parts web/store.js web/console.js web/view.js)
set(page_parts web/page.html web/wasi.js ${console_parts} LICENSE web/NOTICE cmake/scripts/web-page.py)
list(TRANSFORM page_parts PREPEND ${PROJECT_SOURCE_DIR}/)
list(APPEND page_parts ${PROJECT_BINARY_DIR}/iondrill.wasm.mjs)
set(make_page ${Python3_EXECUTABLE} cmake/scripts/web-page.py --template web/page.html
  --drill ${PROJECT_BINARY_DIR}/iondrill.wasm.mjs --terser ${TERSER} --node ${NODE} --loader web/wasi.js --console ${console_parts}
  --licence LICENSE web/NOTICE)
add_custom_command(OUTPUT iondrill.html
  COMMAND ${make_page} --version ${PROJECT_VERSION} --out ${PROJECT_BINARY_DIR}/iondrill.html
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DEPENDS ${page_parts} VERBATIM)

# iondrill_app(TARGET FOLDER VERSION): the hosted app of release VERSION in
# FOLDER, built by TARGET: the page as index.html with the script that
# installs it, its manifest, its service worker, which knows each file's
# hash, and its icons, drawn from one SVG (the maskable one draws it smaller).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
function(iondrill_app target app version)
  add_custom_command(OUTPUT ${app}/index.html
    COMMAND ${make_page} --version ${version} --app web/app/app.js --out ${app}/index.html
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DEPENDS ${page_parts} ${PROJECT_SOURCE_DIR}/web/app/app.js VERBATIM)
  set(icons "")
  foreach(icon icon-192:icon:192 icon-512:icon:512 icon-maskable-512:icon-maskable:512)
    string(REPLACE ":" ";" icon ${icon})
    list(GET icon 0 name)
    list(GET icon 1 drawing)
    list(GET icon 2 size)
    add_custom_command(OUTPUT ${app}/${name}.png
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${app}/${name}.png web/app/${drawing}.svg
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      DEPENDS ${PROJECT_SOURCE_DIR}/web/app/${drawing}.svg ${PROJECT_SOURCE_DIR}/web/app/icon.svg VERBATIM)
    list(APPEND icons ${app}/${name}.png)
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/web/app/manifest.webmanifest ${app}/manifest.webmanifest COPYONLY)
  add_custom_command(OUTPUT ${app}/sw.js
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=web/app/sw.js.in -DAPP=${app} -DVERSION=${version}
            -P cmake/scripts/service-worker.cmake
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/app/sw.js.in ${PROJECT_SOURCE_DIR}/cmake/scripts/service-worker.cmake
            ${app}/index.html ${icons}
            ${app}/manifest.webmanifest VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${app}/index.html ${icons} ${app}/sw.js)
  add_dependencies(${target} web_drill)
endfunction()
add_custom_target(web_page ALL DEPENDS iondrill.html)
iondrill_app(web_app ${PROJECT_BINARY_DIR}/app ${PROJECT_VERSION})
