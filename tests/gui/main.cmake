# The main window on the offscreen platform.
perimax_add_gtest(main_window_tests GUI
  SOURCES tests/gui/main_window_test.cpp
  LIBS perimax_main_views)
