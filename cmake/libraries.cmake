# The libraries the modules link. Each module names the ones it uses in its own CMakeLists.txt
# (LIBS), so that their headers reach that module's files only.

# Window and renderer: SDL2 window and events, GL through libepoxy, stb for images.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# ui: Dear ImGui with its SDL2 and OpenGL3 backends, built from the sources Debian ships.
# The backends come as example sources in libimgui-dev; the OpenGL3 one loads GL through
# libepoxy (the loader the renderer uses) instead of its own gl3w copy, so GL and GLES alike work.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_path(SK_IMGUI_BACKEND_DIR imgui_impl_opengl3.cpp
  HINTS /usr/share/doc/libimgui-dev/examples/backends
  PATH_SUFFIXES share/doc/libimgui-dev/examples/backends NO_CMAKE_FIND_ROOT_PATH)
if(NOT SK_IMGUI_BACKEND_DIR OR NOT EXISTS ${SK_IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp)
  message(FATAL_ERROR "ImGui backend sources not found; install libimgui-dev (scripts/install-deps)")
endif()
set(SK_IMGUI_BACKENDS ${SK_IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp
                      ${SK_IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)

# Audio: OpenAL Soft (stb_vorbis is compiled from the header libstb-dev ships).
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)

# Physics: Bullet 3 (rigid bodies, collision, queries).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Saved data: SQLite.
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)

# JSON (header-only): the scene files, the input bindings and the run reports.
set(SKIDLINE_JSON "")
if(nlohmann_json_FOUND)
  set(SKIDLINE_JSON nlohmann_json::nlohmann_json)
endif()

# tools/soundgen: the synthesiser of the game's sounds (scripts/make-sounds). libvorbisenc
# writes the music as Ogg Vorbis, a tenth of the size of WAV.
pkg_check_modules(VORBISENC QUIET IMPORTED_TARGET vorbisenc vorbis ogg)
if(VORBISENC_FOUND)
  file(GLOB SKIDLINE_SOUNDGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/soundgen/*.cpp)
  add_executable(skidline_soundgen ${SKIDLINE_SOUNDGEN_SOURCES})
  target_link_libraries(skidline_soundgen PRIVATE PkgConfig::VORBISENC PkgConfig::STB)
  set_target_properties(skidline_soundgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()
