# The debug console's drawing: Dear ImGui with its SDL2 and OpenGL3 back-ends,
# all in Debian's static library, linked into the window module only (after
# render.cmake made it), so a headless run never loads it.
pkg_check_modules(GATERUN_IMGUI REQUIRED IMPORTED_TARGET imgui)
target_link_libraries(gaterun_window PRIVATE PkgConfig::GATERUN_IMGUI)
