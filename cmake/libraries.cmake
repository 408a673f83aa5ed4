# Libraries of the platform modules, linked into skidline_lib. Each module adds its own block.

# Input: SDL2 events and game controllers.
if(NOT TARGET PkgConfig::SDL2)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
endif()
target_link_libraries(skidline_lib PUBLIC PkgConfig::SDL2)

# Audio: OpenAL Soft (stb_vorbis is compiled from the header libstb-dev ships).
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
target_link_libraries(skidline_lib PUBLIC PkgConfig::OPENAL)
