# Libraries of the platform modules, linked into skidline_lib. Each module adds its own block.

# Window and renderer: SDL2 window and events, GL through libepoxy, stb for images.
if(NOT TARGET PkgConfig::SDL2)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
endif()
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(skidline_lib PUBLIC PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::STB)

# --- ui: Dear ImGui with its SDL2 and OpenGL3 backends, built from the sources Debian ships ---
# The backends come as example sources in libimgui-dev; the OpenGL3 one loads GL through
# libepoxy (the loader the renderer uses) instead of its own gl3w copy, so GL and GLES alike work.
pkg_check_modules(SK_UI_IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(SK_UI_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SK_UI_EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_path(SK_IMGUI_BACKEND_DIR imgui_impl_opengl3.cpp
  HINTS /usr/share/doc/libimgui-dev/examples/backends
  PATH_SUFFIXES share/doc/libimgui-dev/examples/backends)
if(NOT SK_IMGUI_BACKEND_DIR OR NOT EXISTS ${SK_IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp)
  message(FATAL_ERROR "ImGui backend sources not found; install libimgui-dev (scripts/install-deps)")
endif()
set(SK_IMGUI_BACKENDS ${SK_IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp
                      ${SK_IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)
target_sources(skidline_lib PRIVATE ${SK_IMGUI_BACKENDS})
# Library code: its own warnings are not ours to fix.
set_source_files_properties(${SK_IMGUI_BACKENDS} PROPERTIES COMPILE_OPTIONS "-w")
set_source_files_properties(${SK_IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp PROPERTIES
  COMPILE_DEFINITIONS IMGUI_IMPL_OPENGL_LOADER_CUSTOM
  COMPILE_OPTIONS "-w;-include;epoxy/gl.h")
target_include_directories(skidline_lib PRIVATE /usr/include/imgui/backends)
target_link_libraries(skidline_lib PUBLIC PkgConfig::SK_UI_IMGUI PkgConfig::SK_UI_SDL2
                                          PkgConfig::SK_UI_EPOXY)

# Input: SDL2 events and game controllers.
if(NOT TARGET PkgConfig::SDL2)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
endif()
target_link_libraries(skidline_lib PUBLIC PkgConfig::SDL2)

# Audio: OpenAL Soft (stb_vorbis is compiled from the header libstb-dev ships).
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
target_link_libraries(skidline_lib PUBLIC PkgConfig::OPENAL)

# tools/soundgen: the synthesiser of the game's sounds (scripts/make-sounds). libvorbisenc
# writes the music as Ogg Vorbis, a tenth of the size of WAV.
pkg_check_modules(VORBISENC QUIET IMPORTED_TARGET vorbisenc vorbis ogg)
if(VORBISENC_FOUND)
  file(GLOB SKIDLINE_SOUNDGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/soundgen/*.cpp)
  add_executable(skidline_soundgen ${SKIDLINE_SOUNDGEN_SOURCES})
  target_link_libraries(skidline_soundgen PRIVATE PkgConfig::VORBISENC PkgConfig::STB)
  set_target_properties(skidline_soundgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()

# Physics: Bullet 3 (rigid bodies, collision, queries).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(skidline_lib PUBLIC PkgConfig::BULLET)
