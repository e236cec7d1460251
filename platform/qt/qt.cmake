# Qt adapters shared by the windows: message boxes and window placement.
add_library(perimax_qt_adapters STATIC
  platform/qt/qt_messages.cpp
  platform/qt/placement.cpp
)
target_include_directories(perimax_qt_adapters PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_qt_adapters PUBLIC perimax_logic Qt6::Widgets)
