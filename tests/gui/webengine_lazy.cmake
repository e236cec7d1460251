# Start-up never loads the web engine nor QtPdf: their modules come in with
# the first web page, and the first code, shown inside the window.
perimax_add_gtest(webengine_lazy_tests GUI
  SOURCES tests/gui/webengine_lazy.cpp
  LIBS perimax_main_views)

# A program folder without the modules: a clear message in the panel, and a
# search index that reads nothing, instead of a crash.
perimax_add_gtest(missing_module_tests GUI
  SOURCES tests/gui/missing_module_test.cpp
  LIBS perimax_main_views perimax_search)
set_target_properties(missing_module_tests PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/without-modules)
