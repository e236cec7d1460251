# Draws the pictures kept in resources/pictures/. Not part of the normal build:
# run it by hand after changing a picture,
#   cmake --build <build> --target make_pictures && <build>/make_pictures resources/pictures
add_executable(make_pictures EXCLUDE_FROM_ALL tools/make_pictures.cpp)
target_link_libraries(make_pictures PRIVATE Qt6::Gui)

# Sample building codes for the document folder. The target `documents` runs
# with every build and fills Gesetze/ beside the program; files that are there
# already (the official texts, say) are left alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(make_documents tools/make_documents.cpp)
target_include_directories(make_documents PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(make_documents PRIVATE PkgConfig::CAIRO)
add_custom_target(documents ALL
  COMMAND make_documents ${CMAKE_BINARY_DIR}/Gesetze
  COMMENT "Sample documents in ${CMAKE_BINARY_DIR}/Gesetze"
  VERBATIM)
