# The program file's version record: one table, from which the build makes
# the ELF note on Linux (src/platform/linux/version_note.cpp) and the
# VERSIONINFO resource and the manifest on Windows (src/app/perimax.rc.in,
# src/app/perimax.manifest.in).
set(PERIMAX_FILE_VERSION ${PROJECT_VERSION})          # 3.2.0.0
set(PERIMAX_PRODUCT_VERSION 2016.0.0.0)
set(PERIMAX_COMPANY_NAME "Tolvane Software GmbH")
set(PERIMAX_FILE_DESCRIPTION "Perimax 2016 – Landesbauordnungen")
set(PERIMAX_INTERNAL_NAME "Perimax2016")
set(PERIMAX_LEGAL_COPYRIGHT "© 2016 Tolvane Software GmbH")
set(PERIMAX_PRODUCT_NAME "Perimax 2016")
# The program file's name differs by platform.
if(WIN32)
  set(PERIMAX_ORIGINAL_FILENAME "Perimax2016.exe")
else()
  set(PERIMAX_ORIGINAL_FILENAME "perimax")
endif()

set(_perimax_version_fields
  FILE_VERSION PRODUCT_VERSION COMPANY_NAME FILE_DESCRIPTION INTERNAL_NAME
  ORIGINAL_FILENAME LEGAL_COPYRIGHT PRODUCT_NAME)

# Fills VR_<field> in the caller from the arguments, the table for the rest,
# and checks them. VR_<kind>_WORDS hold the numbers comma-separated.
macro(_perimax_version_fields_from_args what)
  cmake_parse_arguments(VR "" "${_perimax_version_fields}" "" ${ARGN})
  if(VR_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${what}: unknown arguments ${VR_UNPARSED_ARGUMENTS}")
  endif()
  foreach(_field IN LISTS _perimax_version_fields)
    if(NOT DEFINED VR_${_field})
      set(VR_${_field} "${PERIMAX_${_field}}")
    endif()
  endforeach()
  foreach(_kind FILE_VERSION PRODUCT_VERSION)
    if(NOT VR_${_kind} MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
      message(FATAL_ERROR "${what}: ${_kind} '${VR_${_kind}}' is not a.b.c.d")
    endif()
    foreach(_i 1 2 3 4)
      if(CMAKE_MATCH_${_i} GREATER 65535)
        message(FATAL_ERROR "${what}: ${_kind} '${VR_${_kind}}' has a part above 65535")
      endif()
    endforeach()
    string(REPLACE "." "," VR_${_kind}_WORDS "${VR_${_kind}}")
  endforeach()
  foreach(_field COMPANY_NAME FILE_DESCRIPTION INTERNAL_NAME ORIGINAL_FILENAME LEGAL_COPYRIGHT PRODUCT_NAME)
    if(VR_${_field} MATCHES "[\"\\\\]")
      message(FATAL_ERROR "${what}: ${_field} may not hold quotes or backslashes")
    endif()
  endforeach()
endmacro()

# perimax_add_version_note(<target> [<FIELD> <value>]...)
# Gives a Linux executable its version record as an ELF note, compiled for
# this target alone; fields not given come from the table.
function(perimax_add_version_note target)
  _perimax_version_fields_from_args(perimax_add_version_note ${ARGN})
  set(lib ${target}_version_note)
  add_library(${lib} OBJECT ${PROJECT_SOURCE_DIR}/src/platform/linux/version_note.cpp)
  target_include_directories(${lib} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${lib} PRIVATE
    "PERIMAX_VN_FILE_VERSION=${VR_FILE_VERSION_WORDS}"
    "PERIMAX_VN_PRODUCT_VERSION=${VR_PRODUCT_VERSION_WORDS}"
    "PERIMAX_VN_FILE_VERSION_TEXT=\"${VR_FILE_VERSION}\""
    "PERIMAX_VN_PRODUCT_VERSION_TEXT=\"${VR_PRODUCT_VERSION}\""
    "PERIMAX_VN_COMPANY_NAME=\"${VR_COMPANY_NAME}\""
    "PERIMAX_VN_FILE_DESCRIPTION=\"${VR_FILE_DESCRIPTION}\""
    "PERIMAX_VN_INTERNAL_NAME=\"${VR_INTERNAL_NAME}\""
    "PERIMAX_VN_ORIGINAL_FILENAME=\"${VR_ORIGINAL_FILENAME}\""
    "PERIMAX_VN_LEGAL_COPYRIGHT=\"${VR_LEGAL_COPYRIGHT}\""
    "PERIMAX_VN_PRODUCT_NAME=\"${VR_PRODUCT_NAME}\"")
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
endfunction()

# perimax_add_version_resource(<name> [<FIELD> <value>]...)
# An object library holding a Windows executable's version record and the
# manifest; linking it puts both in. Fields not given come from the table.
function(perimax_add_version_resource name)
  _perimax_version_fields_from_args(perimax_add_version_resource ${ARGN})
  enable_language(RC)
  set(_rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  set(PERIMAX_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/src/app/perimax.manifest.in ${PERIMAX_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/src/app/perimax.rc.in ${_rc} @ONLY)
  set_source_files_properties(${_rc} PROPERTIES OBJECT_DEPENDS ${PERIMAX_MANIFEST})
  add_library(${name} OBJECT ${_rc})
  if(MSVC)
    # MSVC's linker writes the manifest itself and merges this one in.
    target_compile_definitions(${name} PRIVATE PERIMAX_NO_RC_MANIFEST)
    target_sources(${name} INTERFACE ${PERIMAX_MANIFEST})
  endif()
endfunction()
