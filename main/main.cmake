# The main window: ribbon, splitter, background and browser panels, and the
# search across all codes.
include(search/search_views.cmake)

add_library(perimax_main_views STATIC
  main/main_form.cpp
  main/main_form.h
  main/ribbon.cpp
  main/ribbon.h
  main/splitter.cpp
  main/splitter.h
  main/background_panel.cpp
  main/background_panel.h
  main/browser_panel.cpp
  main/browser_panel.h
  main/pdf_pane.h
)
target_include_directories(perimax_main_views PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_main_views PUBLIC
  perimax_logic perimax_qt_adapters
  perimax_settings_views perimax_about_views perimax_nav_views perimax_search_views
  Qt6::Widgets)

# The PDF pane (view, find, outline, zoom, reading places) and the PDF text
# reader of the search index, in a module the program loads with the first
# code it shows or indexes: start-up does not map QtPdf. Tests that look
# inside the pane link perimax_pdf_views and hand its maker over.
add_library(perimax_pdf_views STATIC
  main/pdf_pane_widget.cpp
  main/pdf_pane_widget.h
  main/pdf_page_view.cpp
  main/pdf_page_view.h
  main/pdf_text_finder.cpp
  main/pdf_text_finder.h
  main/pdf_find_bar.cpp
  main/pdf_find_bar.h
  main/outline_panel.cpp
  main/outline_panel.h
  main/reading_places.cpp
  main/reading_places.h
)
target_include_directories(perimax_pdf_views PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_pdf_views PUBLIC perimax_search_text perimax_logic Qt6::Widgets Qt6::Pdf Qt6::PdfWidgets)

add_library(perimax_pdf MODULE main/pdf_module.cpp)
set_target_properties(perimax_pdf PROPERTIES PREFIX "")
target_link_libraries(perimax_pdf PRIVATE perimax_pdf_views perimax_pdf_text)
add_dependencies(perimax_main_views perimax_pdf)
add_dependencies(perimax_search perimax_pdf)

# The web engine's view, loaded by the browser panel with the first web page:
# the program and its tests do not link the engine. It sits beside the
# program, which is where the panel looks for it.
add_library(perimax_web MODULE main/web_view_module.cpp)
set_target_properties(perimax_web PROPERTIES PREFIX "")
target_link_libraries(perimax_web PRIVATE Qt6::WebEngineWidgets)
add_dependencies(perimax_main_views perimax_web)
if(TARGET perimax_resources)
  target_link_libraries(perimax_main_views PUBLIC perimax_resources)
  target_compile_definitions(perimax_main_views PRIVATE PERIMAX_HAVE_RESOURCES=1)
endif()
