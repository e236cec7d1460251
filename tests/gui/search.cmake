# Search across the codes: the query logic alone, then the index and the
# background indexer with real PDFs and pdfgrep as the peer.
perimax_add_gtest(search_query_tests
  SOURCES tests/logic/search_query_test.cpp tests/logic/text_rules_test.cpp
  LIBS perimax_search_text)

perimax_add_gtest(search_tests GUI
  SOURCES tests/gui/search_test.cpp
  LIBS perimax_search perimax_search_samples Qt6::Widgets)
target_compile_definitions(search_tests PRIVATE PERIMAX_BUILD_DIR="${CMAKE_BINARY_DIR}")
# The program's own sample codes, when their generator is built.
if(TARGET make_documents)
  add_dependencies(search_tests make_documents)
  target_compile_definitions(search_tests PRIVATE PERIMAX_MAKE_DOCUMENTS="$<TARGET_FILE:make_documents>")
endif()

# The search in the main window: field, results, opening a hit.
perimax_add_gtest(search_ui_tests GUI
  SOURCES tests/gui/search_ui_test.cpp
  LIBS perimax_main_views perimax_pdf_views perimax_search_samples)
target_compile_definitions(search_ui_tests PRIVATE
  PERIMAX_MAKE_DOCUMENTS="$<TARGET_FILE:make_documents>")
add_dependencies(search_ui_tests make_documents)
