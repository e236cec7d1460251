# The main window on the offscreen platform.
# Codes open through the program's own PDF module; the test reads QtPdf's
# view and document, which the module shares.
perimax_add_gtest(main_window_tests GUI
  SOURCES tests/gui/main_window_test.cpp
  LIBS perimax_main_views Qt6::Pdf Qt6::PdfWidgets)

# The window with its real dialogs, store and navigation panel.
perimax_add_gtest(wiring_tests GUI
  SOURCES tests/gui/wiring_test.cpp
  LIBS perimax_main_views perimax_platform_linux perimax_elf_version)
perimax_add_version_note(wiring_tests)

# Inside a code: find, outline, zoom, reading places; on the sample codes,
# written afresh whenever their generator changes.
set(_pdf_view_program ${CMAKE_BINARY_DIR}/pdf_view_program)
add_custom_command(OUTPUT ${_pdf_view_program}/Gesetze/By1.pdf
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_pdf_view_program}/Gesetze
  COMMAND make_documents ${_pdf_view_program}/Gesetze
  DEPENDS make_documents
  COMMENT "Sample codes for the PDF view tests"
  VERBATIM)
add_custom_target(pdf_view_codes DEPENDS ${_pdf_view_program}/Gesetze/By1.pdf)
perimax_add_gtest(pdf_view_tests GUI
  SOURCES tests/gui/pdf_view_test.cpp
  LIBS perimax_main_views perimax_pdf_views)
target_compile_definitions(pdf_view_tests PRIVATE PERIMAX_SAMPLE_PROGRAM="${_pdf_view_program}")
add_dependencies(pdf_view_tests pdf_view_codes)
