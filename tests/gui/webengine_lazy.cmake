# Start-up never loads the web engine: its libraries come in with the first
# web page shown inside the window.
perimax_add_gtest(webengine_lazy_tests GUI
  SOURCES tests/gui/webengine_lazy.cpp
  LIBS perimax_main_views)
