# The ELF version record against real files: two tiny executables built here,
# one carrying 10.0.12.300 in its note and one without a note, and the test
# executable itself carrying the program's own 3.2.0.0. The reader is compiled
# into the test with the address and undefined-behaviour sanitizers, so that a
# read past a buffer on a damaged file fails the test instead of passing by luck.
add_executable(elf_version_fixture tests/linux/version_fixture.cpp)
perimax_add_version_note(elf_version_fixture
  FILE_VERSION 10.0.12.300
  PRODUCT_VERSION 2016.0.0.0
  INTERNAL_NAME "Fixture"
  ORIGINAL_FILENAME "elf_version_fixture")
add_executable(elf_no_note_fixture tests/linux/version_fixture.cpp)

perimax_add_gtest(elf_version_tests
  SOURCES
    tests/linux/elf_version_record_test.cpp
    platform/linux/elf_version_record.cpp
  LIBS perimax_logic)
perimax_add_version_note(elf_version_tests)
add_dependencies(elf_version_tests elf_version_fixture elf_no_note_fixture)
target_compile_definitions(elf_version_tests PRIVATE
  "PERIMAX_FIXTURE_WITH_NOTE=\"$<TARGET_FILE:elf_version_fixture>\""
  "PERIMAX_FIXTURE_WITHOUT_NOTE=\"$<TARGET_FILE:elf_no_note_fixture>\"")
target_compile_options(elf_version_tests PRIVATE
  -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
target_link_options(elf_version_tests PRIVATE -fsanitize=address,undefined)
