# The settings store against a real settings file, and the settings dialog
# on the offscreen platform. A probe program reads the store in a process of
# its own.
add_executable(perimax_settings_probe tests/gui/settings_probe.cpp)
target_link_libraries(perimax_settings_probe PRIVATE perimax_settings_views)

perimax_add_gtest(settings_tests GUI
  SOURCES
    tests/gui/settings_store_test.cpp
    tests/gui/settings_dialog_test.cpp
  LIBS perimax_settings_views)
target_compile_definitions(settings_tests PRIVATE
  PERIMAX_SETTINGS_PROBE="$<TARGET_FILE:perimax_settings_probe>")
add_dependencies(settings_tests perimax_settings_probe)
