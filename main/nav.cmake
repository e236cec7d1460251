# The product pages: the page table (logic, Qt-free) and the navigation
# panel that lists them.
target_sources(perimax_logic PRIVATE main/product_pages.cpp)

if(PERIMAX_BUILD_VIEWS)
  add_library(perimax_nav_views STATIC main/nav_bar.cpp main/nav_bar.h)
  target_include_directories(perimax_nav_views PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(perimax_nav_views PUBLIC perimax_logic Qt6::Widgets)
  if(TARGET perimax_resources)
    target_link_libraries(perimax_nav_views PUBLIC perimax_resources)
  endif()
endif()
