# The About box (Qt). The version text logic (about/version_text.cpp) is in
# perimax_logic; the version record reader is the platform's.
add_library(perimax_about_views STATIC about/about_box.cpp about/about_box.h)
target_include_directories(perimax_about_views PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_about_views PUBLIC perimax_qt_adapters perimax_logic Qt6::Widgets)
if(TARGET perimax_resources)
  # Strip, banner and program icon; without them the box shows empty places.
  target_link_libraries(perimax_about_views PUBLIC perimax_resources)
endif()
