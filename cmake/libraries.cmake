# Libraries of the platform modules, linked into skidline_lib.

# Physics: Bullet 3 (rigid bodies, collision, queries).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Window, events, game controllers: SDL2; GL through libepoxy; stb for images and sounds.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Audio: OpenAL Soft.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
target_link_libraries(skidline_lib PUBLIC PkgConfig::BULLET PkgConfig::SDL2 PkgConfig::EPOXY
                                          PkgConfig::STB PkgConfig::OPENAL)
