# The version record of Linux executables: the note that the build puts in
# (perimax_add_version_note) and its reader for the About box. No Qt.
include(${CMAKE_SOURCE_DIR}/resources/version_note.cmake)

add_library(perimax_elf_version STATIC platform/linux/elf_version_record.cpp)
target_include_directories(perimax_elf_version PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_elf_version PUBLIC perimax_logic)
