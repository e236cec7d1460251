perimax_add_gtest(logic_tests
  SOURCES
    tests/logic/startup_test.cpp
    tests/logic/documents_test.cpp
    tests/logic/display_settings_test.cpp
    tests/logic/version_text_test.cpp
    tests/logic/product_pages_test.cpp
  LIBS perimax_logic)

if(WIN32)
  include(tests/windows/windows_tests.cmake OPTIONAL)
else()
  include(tests/linux/linux_tests.cmake OPTIONAL)
endif()

if(PERIMAX_BUILD_VIEWS)
  include(tests/gui/gui_tests.cmake OPTIONAL)
endif()
