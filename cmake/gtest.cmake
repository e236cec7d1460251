# GoogleTest from Debian's sources, built with our compiler (the MinGW cross
# build cannot use the system's prebuilt libraries).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Our warnings as errors are for our code: a newer compiler's warning in
  # GoogleTest's own sources must not break the build.
  set_target_properties(gtest gtest_main gmock gmock_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# perimax_add_gtest(<name> SOURCES ... LIBS ... [GUI] [SANITIZE])
# One test executable whose cases CTest discovers, linked against the test
# support library. GUI tests get Qt's offscreen platform and a main that
# creates the QApplication. SANITIZE builds the test's own sources with the
# address and undefined-behaviour sanitizers (GCC and Clang).
function(perimax_add_gtest name)
  cmake_parse_arguments(T "GUI;SANITIZE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(T_GUI)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/gui_test_main.cpp)
    target_link_libraries(${name} PRIVATE ${T_LIBS} perimax_test_support Qt6::Test gmock gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} perimax_test_support gmock gtest_main)
  endif()
  if(T_SANITIZE AND NOT WIN32)
    target_compile_options(${name} PRIVATE
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${name} PRIVATE -fsanitize=address,undefined)
  endif()
  set(_props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    # All Wine tests share the build folder's one prefix (its registry
    # above all): one at a time.
    list(APPEND _props FAIL_REGULAR_EXPRESSION "wine: Unhandled" FIXTURES_REQUIRED wineserver
                       RESOURCE_LOCK wineprefix)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${_props})
endfunction()
