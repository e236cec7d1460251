# Run by the build (cmake/geodata.cmake): installs the pinned map package
# with `npm ci` and says plainly what went wrong when it cannot.
file(MAKE_DIRECTORY ${DESTINATION})
file(COPY ${SOURCE}/package.json ${SOURCE}/package-lock.json DESTINATION ${DESTINATION})
execute_process(COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund
  WORKING_DIRECTORY ${DESTINATION}
  RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
if(NOT _result EQUAL 0 OR NOT EXISTS ${SVG})
  message(FATAL_ERROR "Fetching the map's outlines failed: `npm ci` in ${DESTINATION} "
    "(the package @svg-maps/germany as pinned in third_party/geodata/package-lock.json) "
    "ended with ${_result}. The build needs the npm registry once; the program never "
    "downloads anything. npm said:\n${_output}")
endif()
# npm keeps the package's own file times: make the output newer than its
# inputs, so the step is not run again on every build.
file(TOUCH ${SVG})
