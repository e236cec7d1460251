# Search across all codes. The rules for comparing text and the query logic
# (QtCore only) form perimax_search_text, which the reader's find shares; the
# SQLite index, the PDF text reader and the background indexer form
# perimax_search.
find_package(SQLite3 REQUIRED)

add_library(perimax_search_text STATIC
  search/text_rules.cpp
  search/text_rules.h
  search/query.cpp
  search/query.h
)
target_include_directories(perimax_search_text PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_search_text PUBLIC Qt6::Core)

add_library(perimax_search STATIC
  search/search_index.cpp
  search/pdf_text_reader.cpp
  search/search_service.cpp
)
target_include_directories(perimax_search PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_search PUBLIC perimax_search_text perimax_logic Qt6::Core Qt6::Gui SQLite::SQLite3)

# The PDF text reader itself; the program reaches it through the PDF module
# (see main/main.cmake), so that it does not link QtPdf.
add_library(perimax_pdf_text STATIC search/pdf_text.cpp search/pdf_text.h)
target_include_directories(perimax_pdf_text PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_pdf_text PUBLIC perimax_search_text perimax_logic Qt6::Core Qt6::Gui Qt6::Pdf)

# Sample codes for the tests and the benchmark.
add_library(perimax_search_samples STATIC EXCLUDE_FROM_ALL search/sample_codes.cpp)
target_link_libraries(perimax_search_samples PUBLIC perimax_search perimax_pdf_text Qt6::Gui)

# Query time, indexing time and index size, against pdfgrep.
add_executable(search_bench bench/search_bench.cpp)
target_link_libraries(search_bench PRIVATE perimax_search perimax_search_samples)
# It measures the program's own sample codes when their generator is built,
# which is defined after this fragment.
function(perimax_search_bench_documents)
  if(TARGET make_documents)
    add_dependencies(search_bench make_documents)
  endif()
endfunction()
cmake_language(DEFER CALL perimax_search_bench_documents)
