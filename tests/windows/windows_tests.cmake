# Tests of the Windows adapters against the real Win32 calls. They change
# the registry and start programs, so they run only in the build folder's
# Wine prefix (cross build), never on a developer's Windows.
if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()

set(_wine_tests ${CMAKE_CURRENT_LIST_DIR})

# One persistent wineserver for the run (see wineserver.sh).
add_test(NAME wineserver.start COMMAND /bin/sh ${_wine_tests}/wineserver.sh start)
add_test(NAME wineserver.stop COMMAND /bin/sh ${_wine_tests}/wineserver.sh stop)
set_tests_properties(wineserver.start PROPERTIES
  FIXTURES_SETUP wineserver ENVIRONMENT "${PERIMAX_WINE_ENV}")
set_tests_properties(wineserver.stop PROPERTIES
  FIXTURES_CLEANUP wineserver ENVIRONMENT "${PERIMAX_WINE_ENV}")

# Programs the tests start or look at.
add_executable(argument_recorder WIN32 ${_wine_tests}/argument_recorder.cpp)
target_link_options(argument_recorder PRIVATE -municode)
target_link_libraries(argument_recorder PRIVATE shell32)

add_executable(version_probe_none ${_wine_tests}/version_probe.cpp)
add_executable(version_probe_10 ${_wine_tests}/version_probe.cpp)
perimax_add_version_resource(version_probe_10_resources FILE_VERSION 10 0 12 300)
target_link_libraries(version_probe_10 PRIVATE version_probe_10_resources)

add_library(perimax_wine_support STATIC ${_wine_tests}/wine_support.cpp)
target_include_directories(perimax_wine_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(perimax_wine_support PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_libraries(perimax_wine_support PUBLIC gtest)

# The adapters; this executable carries the program's version record.
perimax_add_gtest(windows_adapter_tests
  SOURCES
    ${_wine_tests}/wine_support_test.cpp
    ${_wine_tests}/store_test.cpp
    ${_wine_tests}/reader_test.cpp
    ${_wine_tests}/shell_test.cpp
    ${_wine_tests}/system_test.cpp
    ${_wine_tests}/version_test.cpp
  LIBS perimax_platform_windows perimax_windows_resources perimax_wine_support version)
add_dependencies(windows_adapter_tests argument_recorder version_probe_none version_probe_10)

# The GDI+ step under three Windows versions: Wine takes the version per
# executable name, so each version gets a copy of its own, in a folder of
# its own that stands for the program folder.
add_executable(windows_gdiplus_tests ${_wine_tests}/gdiplus_test.cpp)
target_include_directories(windows_gdiplus_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(windows_gdiplus_tests PRIVATE
  perimax_platform_windows perimax_wine_support gmock gtest_main)
foreach(_version IN ITEMS win98 win2k winxp)
  set(_copy ${CMAKE_BINARY_DIR}/wine-versions/${_version}/perimax_gdiplus_${_version}.exe)
  add_custom_command(TARGET windows_gdiplus_tests POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:windows_gdiplus_tests> ${_copy})
  add_test(NAME wine_version.${_version}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} reg add
      "HKCU\\Software\\Wine\\AppDefaults\\perimax_gdiplus_${_version}.exe"
      /v Version /d ${_version} /f)
  set_tests_properties(wine_version.${_version} PROPERTIES
    FIXTURES_REQUIRED wineserver FIXTURES_SETUP wine_versions RESOURCE_LOCK wineprefix)
  add_test(NAME windows_gdiplus.${_version} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${_copy})
  set_tests_properties(windows_gdiplus.${_version} PROPERTIES
    ENVIRONMENT PERIMAX_WINE_VERSION=${_version}
    FIXTURES_REQUIRED "wineserver;wine_versions"
    RESOURCE_LOCK wineprefix
    FAIL_REGULAR_EXPRESSION "wine: Unhandled")
endforeach()
