# Third-party libraries, all from Debian packages (scripts/deps installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)

# The recastnavigation package ships headers and shared libraries but no CMake or pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(recast INTERFACE)
target_include_directories(recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast INTERFACE ${DetourCrowd_LIBRARY} ${Detour_LIBRARY} ${Recast_LIBRARY})

if(CELLBLOCK_TESTS)
  find_package(GTest REQUIRED)
endif()
if(CELLBLOCK_BENCH)
  find_package(benchmark REQUIRED)
  pkg_check_modules(SIGCXX IMPORTED_TARGET sigc++-3.0)
endif()

# A JDK (javac and the JNI headers) builds the bridge's Java backend and its tests; without one the
# game builds and runs with the desktop reward plug-in only.
find_package(Java 11 COMPONENTS Development)
# Without JAVA_HOME, the JDK of the javac found (Debian has no default-java link without default-jdk).
if(Java_JAVAC_EXECUTABLE AND NOT DEFINED ENV{JAVA_HOME} AND NOT JAVA_HOME)
  get_filename_component(javac_real ${Java_JAVAC_EXECUTABLE} REALPATH)
  get_filename_component(jdk_bin ${javac_real} DIRECTORY)
  get_filename_component(JAVA_HOME ${jdk_bin} DIRECTORY)
endif()
find_package(JNI COMPONENTS JVM)
if(Java_JAVAC_EXECUTABLE AND JNI_FOUND)
  set(CELLBLOCK_JNI ON)
else()
  set(CELLBLOCK_JNI OFF)
  message(STATUS "No JDK found: the Java bridge and its tests are not built")
endif()
