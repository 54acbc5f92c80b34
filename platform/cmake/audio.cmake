# Sound output: SDL2's audio queue (the window links SDL2 too; linking it twice is harmless).
pkg_check_modules(GATERUN_SDL2_AUDIO REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(gaterun_platform PRIVATE PkgConfig::GATERUN_SDL2_AUDIO)
