# The display settings store (QSettings) and the settings dialog.
add_library(perimax_settings_views STATIC
  settings/qsettings_store.cpp
  settings/qsettings_store.h
  settings/option_widgets.cpp
  settings/option_widgets.h
  settings/settings_dialog.cpp
  settings/settings_dialog.h
  platform/qt/qt_file_dialog.cpp
  platform/qt/qt_file_dialog.h
)
target_include_directories(perimax_settings_views PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_settings_views PUBLIC perimax_qt_adapters perimax_logic Qt6::Widgets)
if(TARGET perimax_resources)
  # The header picture; without it the dialog shows an empty corner.
  target_link_libraries(perimax_settings_views PUBLIC perimax_resources)
endif()
