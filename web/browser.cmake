# The page: quorl.html, quorl.js, quorl.wasm and quorl.data (the assets and the two fonts, at the
# paths the desktop reads them from). Included by the top CMakeLists.txt for Emscripten.
add_executable(quorl ${CMAKE_SOURCE_DIR}/app/browser/main.cpp)
target_link_libraries(quorl PRIVATE quorl_app SDL2::SDL2)
set_target_properties(quorl PROPERTIES SUFFIX ".html")
set(quorl_fonts /usr/share/fonts/truetype/dejavu)
target_link_options(quorl PRIVATE
  -sFETCH=1 -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sMAX_WEBGL_VERSION=2
  # The page makes the WebGL context while the wasm downloads (web/shell.html).
  -sGL_PREINITIALIZED_CONTEXT=1
  -sEXIT_RUNTIME=0
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  # The data package is LZ4-compressed and each file unpacked as it is read: the fonts and the JSON
  # shrink by half or more (the PNGs are compressed already).
  -sLZ4=1
  "-sEXPORTED_FUNCTIONS=_main,_quorl_command,_quorl_store_refused,_quorl_heap_in_use,_quorl_drawn_viewport,_malloc,_free"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,IDBFS,stringToNewUTF8"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  # SHELL: keeps each pair together (CMake drops repeated options otherwise).
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${quorl_fonts}/DejaVuSans.ttf@${quorl_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${quorl_fonts}/DejaVuSans-Bold.ttf@${quorl_fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET quorl APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html)
