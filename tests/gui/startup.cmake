# The program's start on a desktop with and without a PDF handler.
foreach(_handler 0 1)
  set(_t startup_tests_handler${_handler})
  perimax_add_gtest(${_t} SOURCES tests/gui/startup_test.cpp LIBS perimax_app)
  target_compile_definitions(${_t} PRIVATE
    PERIMAX_WITH_PDF_HANDLER=${_handler}
    PERIMAX_ARG_RECORDER="$<TARGET_FILE:perimax_arg_recorder>")
  add_dependencies(${_t} perimax_arg_recorder)
endforeach()
