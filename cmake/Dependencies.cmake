# Finds the system libraries and wraps those without CMake configs in
# imported targets. Package names: scripts/install-deps.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(SDL2 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

# Bullet ships a broken CMake config; the module mode finds the float build.
find_package(Bullet REQUIRED MODULE)
add_library(dash_bullet INTERFACE)
target_include_directories(dash_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(dash_bullet INTERFACE ${BULLET_LIBRARIES})

# Recast/Detour come without a config: make the targets here.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
add_library(dash_recast INTERFACE)
target_include_directories(dash_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
foreach(lib DetourCrowd Detour Recast)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  target_link_libraries(dash_recast INTERFACE ${RECAST_${lib}_LIBRARY})
endforeach()
