# The navigation panel on the offscreen platform.
perimax_add_gtest(nav_tests GUI
  SOURCES tests/gui/nav_bar_test.cpp
  LIBS perimax_nav_views)

# The pictures decoded on a worker while the program starts.
perimax_add_gtest(pictures_tests GUI
  SOURCES tests/gui/pictures_test.cpp
  LIBS perimax_resources Qt6::Widgets)
