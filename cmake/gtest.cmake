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

# perimax_add_gtest(<name> SOURCES ... LIBS ... [GUI] [SANITIZE] [INSTRUMENT <library>...])
# One test executable whose cases CTest discovers, linked against the test
# support library. GUI tests get Qt's offscreen platform and a main that
# creates the QApplication. SANITIZE builds the test's own sources with the
# address and undefined-behaviour sanitizers (GCC and Clang). INSTRUMENT
# also compiles the sources of the named libraries into the test under the
# sanitizers, taken from the libraries themselves; such a test is a twin of
# an uninstrumented one, so its cases are named "asan.<case>", and where
# there are no sanitizers (Windows) it is not made at all.
function(perimax_add_gtest name)
  cmake_parse_arguments(T "GUI;SANITIZE" "" "SOURCES;LIBS;INSTRUMENT" ${ARGN})
  if(T_INSTRUMENT)
    if(WIN32)
      return()
    endif()
    set(T_SANITIZE ON)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  foreach(_lib IN LISTS T_INSTRUMENT)
    get_target_property(_dir ${_lib} SOURCE_DIR)
    get_target_property(_sources ${_lib} SOURCES)
    list(TRANSFORM _sources PREPEND ${_dir}/ REGEX "^[^/$]")
    target_sources(${name} PRIVATE ${_sources})
    # What the library's own sources are built with; its usage requirements
    # and dependencies come with linking it. Its archive stays on the link
    # line but gives nothing: these objects already define all it has.
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${_lib},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${_lib},COMPILE_DEFINITIONS>)
    target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:${_lib},COMPILE_OPTIONS>)
    target_link_libraries(${name} PRIVATE ${_lib})
  endforeach()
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
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/sanitizer_options.cpp)
    target_compile_definitions(${name} PRIVATE
      PERIMAX_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
  endif()
  set(_discover)
  if(T_INSTRUMENT)
    set(_discover TEST_PREFIX asan.)
  endif()
  set(_props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    # All Wine tests share the build folder's one prefix (its registry
    # above all): one at a time.
    list(APPEND _props FAIL_REGULAR_EXPRESSION "wine: Unhandled" FIXTURES_REQUIRED wineserver
                       RESOURCE_LOCK wineprefix)
  endif()
  gtest_discover_tests(${name} ${_discover} DISCOVERY_TIMEOUT 120 PROPERTIES ${_props})
endfunction()
