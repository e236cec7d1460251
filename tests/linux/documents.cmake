# The sample document generator, run as a real process; QtPdf reads its output.
if(TARGET make_documents)
  perimax_add_gtest(sample_documents_test
    SOURCES tests/linux/documents_test.cpp
    LIBS Qt6::Pdf Qt6::Widgets
    GUI)
  target_compile_definitions(sample_documents_test PRIVATE
    MAKE_DOCUMENTS="$<TARGET_FILE:make_documents>")
  add_dependencies(sample_documents_test make_documents)
endif()
