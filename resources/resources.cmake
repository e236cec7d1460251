# Pictures and icons compiled into the program (":/pictures/...").
# The pictures are drawn by tools/make_pictures and kept in the repository.
add_library(perimax_resources STATIC
  resources/resources.cpp
  resources/resources.h
  resources/pictures.cpp
  resources/pictures.h
  resources/perimax.qrc
)
target_include_directories(perimax_resources PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(perimax_resources PUBLIC Qt6::Gui)
