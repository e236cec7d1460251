# Draws the pictures kept in resources/pictures/. Not part of the normal build:
# run it by hand after changing a picture,
#   cmake --build <build> --target make_pictures && <build>/make_pictures resources/pictures
add_executable(make_pictures EXCLUDE_FROM_ALL tools/make_pictures.cpp)
target_link_libraries(make_pictures PRIVATE Qt6::Gui)
