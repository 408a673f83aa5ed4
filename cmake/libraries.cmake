# Libraries of the platform modules, linked into skidline_lib. Each module adds its own block.
