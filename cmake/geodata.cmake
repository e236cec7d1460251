# The states' outlines for the map: the npm package @svg-maps/germany,
# pinned with its integrity hash in third_party/geodata/package-lock.json,
# installed into the build folder with `npm ci`, then simplified by
# tools/simplify_map into a small text resource. Nothing is fetched at run
# time and nothing fetched is kept in the sources.
#
# perimax_add_state_outlines(<target>) puts the resource into <target> as
# ":/map/states.txt".
find_program(PERIMAX_NPM npm)
if(NOT PERIMAX_NPM)
  message(FATAL_ERROR "The map's state outlines come from the npm package @svg-maps/germany, "
    "fetched while building: npm is needed (Debian: apt-get install npm; "
    "scripts/install-deps.sh installs it).")
endif()

function(perimax_add_state_outlines target)
  set(_lock ${PROJECT_SOURCE_DIR}/third_party/geodata/package-lock.json)
  set(_dir ${PROJECT_BINARY_DIR}/geodata)
  set(_svg ${_dir}/node_modules/@svg-maps/germany/germany.svg)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/map/states.txt)
  add_custom_command(OUTPUT ${_svg}
    COMMAND ${CMAKE_COMMAND} -DNPM=${PERIMAX_NPM} -DSOURCE=${PROJECT_SOURCE_DIR}/third_party/geodata
      -DDESTINATION=${_dir} -DSVG=${_svg} -P ${PROJECT_SOURCE_DIR}/cmake/fetch_geodata.cmake
    DEPENDS ${_lock} ${PROJECT_SOURCE_DIR}/third_party/geodata/package.json
      ${PROJECT_SOURCE_DIR}/cmake/fetch_geodata.cmake
    COMMENT "The map's outlines: npm ci in ${_dir}"
    VERBATIM)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/map
    COMMAND simplify_map ${_svg} ${_out}
    DEPENDS ${_svg} simplify_map
    COMMENT "The map's outlines simplified into ${_out}"
    VERBATIM)
  # The file is made anew by each build: without its time in the resource
  # (rcc's first format has none), two builds of one tree are the same.
  qt_add_resources(${target} state_outlines PREFIX /map BASE ${CMAKE_CURRENT_BINARY_DIR}/map
    FILES ${_out} OPTIONS --format-version 1)
endfunction()
