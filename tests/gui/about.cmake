# The About box on the offscreen platform. The test executable carries the
# program's own version note (3.2.0.0) and reads it from its own file, as
# the program does; the ELF fixtures give it a second version and none.
perimax_add_gtest(about_tests GUI
  SOURCES tests/gui/about_box_test.cpp
  LIBS perimax_about_views perimax_elf_version)
perimax_add_version_note(about_tests)
if(TARGET elf_version_fixture AND TARGET elf_no_note_fixture)
  add_dependencies(about_tests elf_version_fixture elf_no_note_fixture)
  target_compile_definitions(about_tests PRIVATE
    "PERIMAX_FIXTURE_WITH_NOTE=\"$<TARGET_FILE:elf_version_fixture>\""
    "PERIMAX_FIXTURE_WITHOUT_NOTE=\"$<TARGET_FILE:elf_no_note_fixture>\"")
endif()
