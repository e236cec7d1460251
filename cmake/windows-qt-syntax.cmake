# The cross build has no Qt for Windows, so the program's Qt sources (and
# their Windows-only branches) would be compiled nowhere for Windows. Here
# each is checked with the Windows compiler, syntax only, against the
# build machine's Qt headers, with the project's warnings and the defines
# Qt gives a MinGW target. Part of the default build: a source that does not
# compile for Windows fails it. The sources are globbed, so new ones are
# checked too; each is checked again only when it or one of our headers
# changes.
option(PERIMAX_WINDOWS_QT_SYNTAX "Check the Qt sources with the Windows compiler" ON)
if(NOT PERIMAX_WINDOWS_QT_SYNTAX)
  return()
endif()

# The host's Qt headers (Debian: qt6-base-dev-tools has qtpaths6).
find_program(PERIMAX_QTPATHS NAMES qtpaths6 qtpaths)
if(PERIMAX_QTPATHS)
  execute_process(COMMAND ${PERIMAX_QTPATHS} --query QT_INSTALL_HEADERS
    OUTPUT_VARIABLE _qt_headers OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT IS_DIRECTORY "${_qt_headers}/QtWidgets")
  message(FATAL_ERROR "The Windows check of the Qt sources needs the build machine's Qt 6 "
    "headers (qt6-base-dev, qt6-base-dev-tools); or configure with -DPERIMAX_WINDOWS_QT_SYNTAX=OFF.")
endif()

# sqlite3.h does not depend on the platform; MinGW has none of its own.
find_file(PERIMAX_HOST_SQLITE3_H sqlite3.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PERIMAX_HOST_SQLITE3_H)
  message(FATAL_ERROR "The Windows check of the Qt sources needs sqlite3.h (libsqlite3-dev).")
endif()
set(_host_headers ${PROJECT_BINARY_DIR}/windows-qt-syntax/include)
file(COPY ${PERIMAX_HOST_SQLITE3_H} DESTINATION ${_host_headers})
# Nor do dtl's headers (libdtl-dev), which the comparison view includes.
find_path(PERIMAX_HOST_DTL dtl/dtl.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PERIMAX_HOST_DTL)
  message(FATAL_ERROR "The Windows check of the Qt sources needs dtl's headers (libdtl-dev).")
endif()
file(COPY ${PERIMAX_HOST_DTL}/dtl DESTINATION ${_host_headers})
# Nor does Snowball's libstemmer.h (libstemmer-dev), which the word forms use.
find_file(PERIMAX_HOST_STEMMER_H libstemmer.h PATHS /usr/include NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT PERIMAX_HOST_STEMMER_H)
  message(FATAL_ERROR "The Windows check of the Qt sources needs libstemmer.h (libstemmer-dev).")
endif()
file(COPY ${PERIMAX_HOST_STEMMER_H} DESTINATION ${_host_headers})

set(_flags ${CMAKE_CXX${CMAKE_CXX_STANDARD}_STANDARD_COMPILE_OPTION} -fsyntax-only)
get_directory_property(_warnings DIRECTORY ${PROJECT_SOURCE_DIR} COMPILE_OPTIONS)
list(APPEND _flags ${_warnings})
if(CMAKE_COMPILE_WARNING_AS_ERROR)
  list(APPEND _flags -Werror)
endif()
list(APPEND _flags -DUNICODE -D_UNICODE -DWIN32 -D_ENABLE_EXTENDED_ALIGNED_STORAGE
  -DMINGW_HAS_SECURE_API=1)
# Qt's headers as system headers: their own warnings are not ours.
list(APPEND _flags -I${PROJECT_SOURCE_DIR}/src -isystem ${_host_headers} -isystem ${_qt_headers})
file(GLOB _qt_modules LIST_DIRECTORIES true ${_qt_headers}/Qt*)
foreach(_module IN LISTS _qt_modules)
  list(APPEND _flags -isystem ${_module})
endforeach()

# Every source of src/ but the core and the platform adapters, which this
# build compiles for real (Linux's not at all).
file(GLOB_RECURSE _sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/src/*.cpp)
list(FILTER _sources EXCLUDE REGEX "^src/(core|platform/linux|platform/windows)/")

# One response file keeps the commands (and their failure reports) short;
# written only when it changes, so a new configure re-checks nothing.
set(_response ${PROJECT_BINARY_DIR}/windows-qt-syntax/flags.rsp)
list(TRANSFORM _flags PREPEND "\"")
list(TRANSFORM _flags APPEND "\"")
list(JOIN _flags "\n" _lines)
file(CONFIGURE OUTPUT ${_response} CONTENT "${_lines}\n" @ONLY)

set(_stamps)
foreach(_name IN LISTS _sources)
  set(_source ${PROJECT_SOURCE_DIR}/${_name})
  set(_stamp ${PROJECT_BINARY_DIR}/windows-qt-syntax/${_name}.ok)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_CXX_COMPILER} @${_response} -MMD -MF ${_stamp}.d -MT ${_stamp} ${_source}
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS ${_source} ${_response}
    DEPFILE ${_stamp}.d
    COMMENT "Windows syntax check of ${_name}"
    VERBATIM)
  list(APPEND _stamps ${_stamp})
endforeach()
add_custom_target(windows_qt_syntax ALL DEPENDS ${_stamps})
