# The browser build (Emscripten, WebGL 2), made by scripts/build-web: the game as skidline.js
# and skidline.wasm, its assets and fonts packed in skidline.data, beside the page of web/.
# SKIDLINE_WEB_PREFIX holds the libraries built for WebAssembly and links to the header-only
# ones (GLM, nlohmann JSON, stb), since the machine's /usr/include is not the browser's.
set(SKIDLINE_WEB_OUT ${CMAKE_BINARY_DIR}/site CACHE PATH "folder of the page and the game")
# pkg-config's libraries are found where it says, outside Emscripten's own sysroot too.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
# web/include stands in for libepoxy and completes Emscripten's OpenAL headers.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/include ${SKIDLINE_WEB_PREFIX}/include)
# The timed routines use the coroutines of Emscripten's libc++ 14 (<experimental/coroutine>).
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Exceptions are caught as on Linux (the JSON reader throws); Emscripten's default aborts.
# WebAssembly's own exceptions, not Emscripten's JavaScript ones: those send every call that may
# throw past a destructor through a JavaScript trampoline, which halved the race's speed. Every
# current browser has them (Chrome 95, Firefox 100, Safari 15.2).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

function(skidline_web_target target)
  set(fonts /usr/share/fonts/truetype/dejavu)
  # SHELL: keeps the repeated --preload-file, which CMake would otherwise merge.
  set(pack "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--exclude-file *README.md")
  foreach(face DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique)
    list(APPEND pack "SHELL:--preload-file ${fonts}/${face}.ttf@${fonts}/${face}.ttf")
  endforeach()
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINVOKE_RUN=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency','UTF8ToString']"
    -lidbfs.js -lopenal ${pack})
  # glibc's sine and cosine before musl's (scripts/build-web, web/libm/glue.c).
  target_link_libraries(${target} PRIVATE ${SKIDLINE_WEB_PREFIX}/lib/libglibc_sincosf.a)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SKIDLINE_WEB_OUT})
  # Assets packed anew when one changes.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets})
  # The page, the manifest, the service worker and the icon.
  file(GLOB page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
       ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
  # Copied after each link: a page changed alone links again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${CMAKE_SOURCE_DIR}/packaging/skidline.svg ${SKIDLINE_WEB_OUT}/
    COMMAND ${CMAKE_SOURCE_DIR}/web/stamp-cache ${SKIDLINE_WEB_OUT}
    VERBATIM)
endfunction()
