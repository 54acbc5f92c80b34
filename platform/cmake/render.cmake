# Window, input, rendering and sound: SDL2 with an OpenGL 3.3 core context
# through libepoxy, and SDL2's audio queue. They live in a module of their own,
# loaded at run time the first time a window or sound is asked for
# (platform/render/WindowBackend.h), so a headless run loads none of them.
# The module's calls into the engine layer resolve against the executable that
# loads it, so executables export their symbols (-rdynamic, CMakeLists.txt).
# stb_image_write (PNG screenshots) is header-only from libstb-dev: <stb/stb_image_write.h>.
pkg_check_modules(GATERUN_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GATERUN_EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(OpenGL REQUIRED)
file(GLOB GATERUN_WINDOW_SRC CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/platform/backend/*.cpp")
add_library(gaterun_window MODULE ${GATERUN_WINDOW_SRC})
set_target_properties(gaterun_window PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(gaterun_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(gaterun_window PRIVATE
  $<TARGET_PROPERTY:gaterun_platform,INTERFACE_COMPILE_DEFINITIONS>)
target_compile_options(gaterun_window PRIVATE ${GATERUN_WARNINGS} -Werror)
target_link_libraries(gaterun_window PRIVATE PkgConfig::GATERUN_SDL2 PkgConfig::GATERUN_EPOXY OpenGL::GL)
# Whatever links the engine layer finds the module built beside it.
add_dependencies(gaterun_platform gaterun_window)
target_link_libraries(gaterun_platform PUBLIC ${CMAKE_DL_LIBS})
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/platform/render/WindowBackend.cpp PROPERTIES
  COMPILE_DEFINITIONS GATERUN_BACKEND_DIR="${CMAKE_BINARY_DIR}")
