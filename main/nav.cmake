# The navigation panel listing the product pages (their table is logic).
if(PERIMAX_BUILD_VIEWS)
  add_library(perimax_nav_views STATIC main/nav_bar.cpp main/nav_bar.h)
  target_include_directories(perimax_nav_views PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(perimax_nav_views PUBLIC perimax_logic Qt6::Widgets)
  if(TARGET perimax_resources)
    target_link_libraries(perimax_nav_views PUBLIC perimax_resources)
  endif()
endif()
