# Debian's hardening for everything built for this system (the program, its
# modules and what they link): stack protector, _FORTIFY_SOURCE, format
# checks, RELRO and immediate binding. The flags come from dpkg-buildflags
# where it is installed, so that they follow Debian's; the build type keeps
# choosing -O and -g. File paths in the objects are given relative to the
# source and build folders, so that two builds of the same tree in other
# folders give the same files.
set(_flags_cpp -Wdate-time -D_FORTIFY_SOURCE=2)
set(_flags_cxx -fstack-protector-strong -Wformat -Werror=format-security)
set(_flags_ld -Wl,-z,relro -Wl,-z,now)
find_program(PERIMAX_DPKG_BUILDFLAGS dpkg-buildflags)
if(PERIMAX_DPKG_BUILDFLAGS)
  foreach(_kind cpp cxx ld)
    string(TOUPPER ${_kind} _var)
    if(_kind STREQUAL "cxx")
      set(_var CXXFLAGS)
    else()
      string(APPEND _var FLAGS)
    endif()
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${PERIMAX_DPKG_BUILDFLAGS} --get ${_var}
      OUTPUT_VARIABLE _out OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
    if(_rc EQUAL 0)
      separate_arguments(_out UNIX_COMMAND "${_out}")
      list(FILTER _out EXCLUDE REGEX "^-(g|O[0-9s]?|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
      set(_flags_${_kind} ${_out})
    endif()
  endforeach()
endif()
add_compile_options(${_flags_cpp} ${_flags_cxx}
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
  "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
add_link_options(${_flags_ld})
message(STATUS "Hardening: ${_flags_cpp} ${_flags_cxx} ${_flags_ld}")
