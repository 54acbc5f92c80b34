# Window, input and rendering: SDL2 with an OpenGL 3.3 core context through libepoxy.
# stb_image_write (PNG screenshots) is header-only from libstb-dev: <stb/stb_image_write.h>.
pkg_check_modules(GATERUN_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GATERUN_EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(OpenGL REQUIRED)
target_link_libraries(gaterun_platform PRIVATE PkgConfig::GATERUN_SDL2 PkgConfig::GATERUN_EPOXY OpenGL::GL)
