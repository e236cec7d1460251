# The main window on the offscreen platform.
perimax_add_gtest(main_window_tests GUI
  SOURCES tests/gui/main_window_test.cpp
  LIBS perimax_main_views)

# The window with its real dialogs, store and navigation panel.
perimax_add_gtest(wiring_tests GUI
  SOURCES tests/gui/wiring_test.cpp
  LIBS perimax_main_views perimax_platform_linux perimax_elf_version)
perimax_add_version_note(wiring_tests)
