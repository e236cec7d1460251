# The program: the start-up sequence over the platform's adapters and the
# main window.
add_library(perimax_app STATIC app/program.cpp app/program.h)
target_include_directories(perimax_app PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_app PUBLIC
  perimax_main_views perimax_settings_views perimax_about_views perimax_nav_views
  perimax_qt_adapters perimax_resources perimax_logic)
if(WIN32)
  target_link_libraries(perimax_app PUBLIC perimax_platform_windows)
else()
  target_link_libraries(perimax_app PUBLIC perimax_platform_linux perimax_elf_version)
endif()

add_executable(perimax WIN32 app/main.cpp)
target_link_libraries(perimax PRIVATE perimax_app)
if(WIN32)
  # The version record names the file Perimax2016.exe.
  set_target_properties(perimax PROPERTIES OUTPUT_NAME Perimax2016)
  target_link_libraries(perimax PRIVATE perimax_windows_resources)
else()
  perimax_add_version_note(perimax)
endif()
