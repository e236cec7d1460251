# Start-up, opening a code inside the window and memory, against a bare Qt
# window and a bare QtPdf view measured in the same run. `bash bench/run.sh`
# builds these and prints the table.
add_executable(baseline_window EXCLUDE_FROM_ALL bench/baseline_window.cpp bench/bench_probe.h)
target_include_directories(baseline_window PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(baseline_window PRIVATE Qt6::Widgets)

# Not a baseline: stock widgets with the main window's kind of content, to
# show what that content costs over the bare window.
add_executable(reference_window EXCLUDE_FROM_ALL bench/reference_window.cpp bench/bench_probe.h)
target_include_directories(reference_window PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(reference_window PRIVATE Qt6::Widgets)

add_executable(baseline_pdf EXCLUDE_FROM_ALL bench/baseline_pdf.cpp bench/bench_probe.h)
target_include_directories(baseline_pdf PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(baseline_pdf PRIVATE Qt6::Widgets Qt6::Pdf Qt6::PdfWidgets)

# The bench's PDF application: writes down when it was started.
add_executable(bench_started EXCLUDE_FROM_ALL bench/bench_started.cpp)

# Launches the runs, interleaved, and prints the table. No Qt.
add_executable(bench_driver EXCLUDE_FROM_ALL bench/bench_driver.cpp)

set(_bench_targets baseline_window reference_window baseline_pdf bench_started bench_driver)

# The program's own start-up through its start-up hook.
if(TARGET perimax_app)
  add_executable(bench_perimax EXCLUDE_FROM_ALL bench/bench_perimax.cpp bench/bench_probe.h)
  target_include_directories(bench_perimax PRIVATE ${CMAKE_SOURCE_DIR})
  # Not QtPdf: the program maps it with its PDF module, and so must the bench.
  target_link_libraries(bench_perimax PRIVATE perimax_app Qt6::Widgets)
  list(APPEND _bench_targets bench_perimax)
endif()

add_custom_target(bench_programs DEPENDS ${_bench_targets})
