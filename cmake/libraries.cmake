# Libraries of the platform modules, linked into skidline_lib. Each module adds its own block.

# Window and renderer: SDL2 window and events, GL through libepoxy, stb for images.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(skidline_lib PUBLIC PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::STB)
