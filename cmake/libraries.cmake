# Libraries of the platform modules, linked into skidline_lib. Each module adds its own block.

# Physics: Bullet 3 (rigid bodies, collision, queries).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(skidline_lib PUBLIC PkgConfig::BULLET)
