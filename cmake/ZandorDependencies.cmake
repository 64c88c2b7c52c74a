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

# The JVM host needs a JDK's jni.h and javac to build; libjvm is opened only when a run asks for
# it, never linked. The JDK is the one javac on the PATH belongs to (Debian 12's default, 17):
# JAVA_HOME may name another.
find_program(ZANDOR_JAVAC javac)
set(ZANDOR_JVM OFF)
if(ZANDOR_JAVAC)
    file(REAL_PATH ${ZANDOR_JAVAC} javac_path)
    get_filename_component(ZANDOR_JDK ${javac_path} DIRECTORY)
    get_filename_component(ZANDOR_JDK ${ZANDOR_JDK} DIRECTORY)
    find_path(ZANDOR_JNI_INCLUDE jni.h PATHS ${ZANDOR_JDK}/include NO_DEFAULT_PATH)
    find_path(ZANDOR_JNI_MD_INCLUDE jni_md.h PATHS ${ZANDOR_JDK}/include/linux NO_DEFAULT_PATH)
    if(ZANDOR_JNI_INCLUDE AND ZANDOR_JNI_MD_INCLUDE)
        set(ZANDOR_JVM ON)
        set(ZANDOR_LIBJVM ${ZANDOR_JDK}/lib/server/libjvm.so)
        add_library(zandor_jni INTERFACE)
        target_include_directories(zandor_jni SYSTEM INTERFACE ${ZANDOR_JNI_INCLUDE} ${ZANDOR_JNI_MD_INCLUDE})
        # The Java classes the desktop builds: the bridge, and the test host it runs against.
        set(ZANDOR_JAVA_BRIDGE_CLASSES ${CMAKE_BINARY_DIR}/java/bridge)
        set(ZANDOR_JAVA_TEST_HOST_CLASSES ${CMAKE_BINARY_DIR}/java/test-host)
    endif()
endif()
if(NOT ZANDOR_JVM)
    message(STATUS "No JDK (javac and jni.h): the JVM host is left out; tools/setup.sh installs default-jdk-headless")
endif()

# Compiles Java sources into `out` (class files for Java 11, which the phone's tools take too).
function(zandor_java target out)
    cmake_parse_arguments(ARG "" "" "SOURCES;CLASS_PATH;DEPENDS" ${ARGN})
    set(stamp ${out}.stamp)
    set(class_path "")
    if(ARG_CLASS_PATH)
        set(class_path -cp ${ARG_CLASS_PATH})
    endif()
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${out}
        COMMAND ${ZANDOR_JAVAC} --release 11 -Xlint:all -Werror -d ${out} ${class_path} ${ARG_SOURCES}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${ARG_SOURCES} ${ARG_DEPENDS}
        COMMENT "javac ${target}" VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()
