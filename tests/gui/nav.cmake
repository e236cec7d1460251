# The product page table, and the navigation panel on the offscreen platform.
perimax_add_gtest(product_pages_tests
  SOURCES tests/logic/product_pages_test.cpp
  LIBS perimax_logic)

perimax_add_gtest(nav_tests GUI
  SOURCES tests/gui/nav_bar_test.cpp
  LIBS perimax_nav_views)
