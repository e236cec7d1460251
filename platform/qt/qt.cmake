# Qt adapters shared by the windows: message boxes, window placement and
# the application object.
add_library(perimax_qt_adapters STATIC
  platform/qt/qt_messages.cpp
  platform/qt/placement.cpp
  platform/qt/qt_application.cpp
)
target_include_directories(perimax_qt_adapters PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_qt_adapters PUBLIC perimax_logic Qt6::Widgets)
