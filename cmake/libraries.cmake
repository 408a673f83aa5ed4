# Libraries of the platform modules, linked into skidline_lib. Each module adds its own block.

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
  target_link_libraries(skidline_soundgen PRIVATE PkgConfig::VORBISENC)
  set_target_properties(skidline_soundgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()
