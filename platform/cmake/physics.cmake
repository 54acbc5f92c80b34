# Rigid-body physics (Bullet) and run-time navigation meshes (Recast, Detour, DetourCrowd).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
target_include_directories(gaterun_platform SYSTEM PRIVATE ${RECAST_INCLUDE_DIR})
target_link_libraries(gaterun_platform PRIVATE PkgConfig::BULLET ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
