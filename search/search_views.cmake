# The search as the user meets it: the field, the results panel and the
# index's progress line. The main window puts them in place.
add_library(perimax_search_views STATIC
  search/search_view.cpp
  search/search_view.h
)
target_include_directories(perimax_search_views PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_search_views PUBLIC perimax_search Qt6::Widgets)
