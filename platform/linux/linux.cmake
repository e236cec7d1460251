# Linux adapters: program folder and file operations, the PDF reader and the
# desktop's default applications through GIO, programs started with
# posix_spawnp, the font configuration loaded beside start-up. No Qt here.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(Threads REQUIRED)

add_library(perimax_platform_linux STATIC
  platform/linux/linux_system.cpp
  platform/linux/gio_reader.cpp
  platform/linux/gio_shell.cpp
  platform/linux/font_warmup.cpp
)
target_include_directories(perimax_platform_linux PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_platform_linux
  PUBLIC perimax_logic
  PRIVATE PkgConfig::GIO PkgConfig::FONTCONFIG Threads::Threads)
