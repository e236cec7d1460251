# The navigation panel on the offscreen platform.
perimax_add_gtest(nav_tests GUI
  SOURCES tests/gui/nav_bar_test.cpp
  LIBS perimax_nav_views)
