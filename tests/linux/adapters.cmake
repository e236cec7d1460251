# The Linux adapters against the real system: files, GIO lookups and
# launches, programs started with posix_spawnp. A helper program stands in
# for the PDF viewer and writes down the arguments it received.
add_executable(perimax_arg_recorder tests/linux/arg_recorder.cpp)

perimax_add_gtest(linux_system_tests
  SOURCES tests/linux/linux_system_test.cpp
  LIBS perimax_platform_linux)
target_compile_definitions(linux_system_tests PRIVATE
  PERIMAX_TEST_BINARY_DIR="$<TARGET_FILE_DIR:linux_system_tests>")

perimax_add_gtest(linux_spawn_tests
  SOURCES tests/linux/spawn_test.cpp
  LIBS perimax_platform_linux)

# GIO reads the XDG variables once per process: one test program per
# desktop, each with its own main() that prepares it first.
perimax_add_gtest(linux_gio_registered_tests
  SOURCES tests/linux/gio_registered_test.cpp
  LIBS perimax_platform_linux)
perimax_add_gtest(linux_gio_unregistered_tests
  SOURCES tests/linux/gio_unregistered_test.cpp
  LIBS perimax_platform_linux)

foreach(_t linux_spawn_tests linux_gio_registered_tests linux_gio_unregistered_tests)
  target_compile_definitions(${_t} PRIVATE
    PERIMAX_ARG_RECORDER="$<TARGET_FILE:perimax_arg_recorder>")
  add_dependencies(${_t} perimax_arg_recorder)
endforeach()

if(PERIMAX_BUILD_VIEWS)
  perimax_add_gtest(qt_application_tests
    SOURCES tests/linux/qt_application_test.cpp
    LIBS perimax_qt_adapters
    GUI)
endif()
