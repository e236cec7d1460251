# The main window on the offscreen platform.
perimax_add_gtest(main_window_tests GUI
  SOURCES tests/gui/main_window_test.cpp
  LIBS perimax_main_views)

# The window with its real dialogs, store and navigation panel.
perimax_add_gtest(wiring_tests GUI
  SOURCES tests/gui/wiring_test.cpp
  LIBS perimax_main_views perimax_platform_linux perimax_elf_version)
perimax_add_version_note(wiring_tests)

# Inside a code: find, outline, zoom, reading places; on the generated codes.
perimax_add_gtest(pdf_view_tests GUI
  SOURCES tests/gui/pdf_view_test.cpp
  LIBS perimax_main_views)
target_compile_definitions(pdf_view_tests PRIVATE
  PERIMAX_MAKE_DOCUMENTS="$<TARGET_FILE:make_documents>")
add_dependencies(pdf_view_tests make_documents)
