# Where each library comes from. Every adapter links its library PRIVATE, so only the adapter's
# .cpp files see the library's headers.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)

# Bullet's headers are noisy under our warnings: SYSTEM keeps them quiet.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
set_target_properties(PkgConfig::BULLET PROPERTIES SYSTEM TRUE)

# Recast/Detour ship neither a CMake config nor a .pc file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(zandor_recast INTERFACE)
target_include_directories(zandor_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(zandor_recast INTERFACE ${RECAST_LIBRARY} ${DETOUR_LIBRARY} ${DETOUR_CROWD_LIBRARY})

# SDL2 and its companions. The TTF, mixer and image targets do not pull in SDL2 itself. Only the
# audio backend and image decoding use them outside the desktop front end.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)   # its config has a broken version string: ask for none
if(ZANDOR_DESKTOP)
    find_package(SDL2_ttf CONFIG REQUIRED)
    pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
    pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
endif()

if(ZANDOR_TESTS)
    find_package(GTest CONFIG REQUIRED)
endif()
if(ZANDOR_BENCH)
    find_package(benchmark CONFIG REQUIRED)
endif()
