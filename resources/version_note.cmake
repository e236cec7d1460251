# perimax_add_version_note(<target>
#     [FILE_VERSION a.b.c.d] [PRODUCT_VERSION a.b.c.d]
#     [COMPANY_NAME ...] [FILE_DESCRIPTION ...] [INTERNAL_NAME ...]
#     [ORIGINAL_FILENAME ...] [LEGAL_COPYRIGHT ...] [PRODUCT_NAME ...])
#
# Gives an executable its version record. On Linux that is an ELF note
# (resources/version_note.cpp, compiled for this target alone); on Windows
# the resource script carries the record and this does nothing.
set(PERIMAX_VERSION_NOTE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(perimax_add_version_note target)
  cmake_parse_arguments(VN ""
    "FILE_VERSION;PRODUCT_VERSION;COMPANY_NAME;FILE_DESCRIPTION;INTERNAL_NAME;ORIGINAL_FILENAME;LEGAL_COPYRIGHT;PRODUCT_NAME"
    "" ${ARGN})
  if(VN_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "perimax_add_version_note: unknown arguments ${VN_UNPARSED_ARGUMENTS}")
  endif()
  if(WIN32)
    return()
  endif()

  if(NOT DEFINED VN_FILE_VERSION)
    set(VN_FILE_VERSION 3.2.0.0)
  endif()
  if(NOT DEFINED VN_PRODUCT_VERSION)
    set(VN_PRODUCT_VERSION 2016.0.0.0)
  endif()
  if(NOT DEFINED VN_COMPANY_NAME)
    set(VN_COMPANY_NAME "Tolvane Software GmbH")
  endif()
  if(NOT DEFINED VN_FILE_DESCRIPTION)
    set(VN_FILE_DESCRIPTION "Perimax 2016 - Landesbauordnungen")
  endif()
  if(NOT DEFINED VN_INTERNAL_NAME)
    set(VN_INTERNAL_NAME "Perimax2016")
  endif()
  if(NOT DEFINED VN_ORIGINAL_FILENAME)
    set(VN_ORIGINAL_FILENAME "perimax")
  endif()
  if(NOT DEFINED VN_LEGAL_COPYRIGHT)
    set(VN_LEGAL_COPYRIGHT "© 2016 Tolvane Software GmbH")
  endif()
  if(NOT DEFINED VN_PRODUCT_NAME)
    set(VN_PRODUCT_NAME "Perimax 2016")
  endif()

  foreach(kind FILE_VERSION PRODUCT_VERSION)
    set(v "${VN_${kind}}")
    if(NOT v MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
      message(FATAL_ERROR "perimax_add_version_note: ${kind} '${v}' is not a.b.c.d")
    endif()
    foreach(i 1 2 3 4)
      if(CMAKE_MATCH_${i} GREATER 65535)
        message(FATAL_ERROR "perimax_add_version_note: ${kind} '${v}' has a part above 65535")
      endif()
    endforeach()
    string(REPLACE "." "," VN_${kind}_WORDS "${v}")
  endforeach()
  foreach(kind COMPANY_NAME FILE_DESCRIPTION INTERNAL_NAME ORIGINAL_FILENAME LEGAL_COPYRIGHT PRODUCT_NAME)
    if(VN_${kind} MATCHES "[\"\\\\]")
      message(FATAL_ERROR "perimax_add_version_note: ${kind} may not hold quotes or backslashes")
    endif()
  endforeach()

  set(lib ${target}_version_note)
  add_library(${lib} OBJECT ${PERIMAX_VERSION_NOTE_DIR}/version_note.cpp)
  target_include_directories(${lib} PRIVATE ${PERIMAX_VERSION_NOTE_DIR}/..)
  target_compile_definitions(${lib} PRIVATE
    "PERIMAX_VN_FILE_VERSION=${VN_FILE_VERSION_WORDS}"
    "PERIMAX_VN_PRODUCT_VERSION=${VN_PRODUCT_VERSION_WORDS}"
    "PERIMAX_VN_FILE_VERSION_TEXT=\"${VN_FILE_VERSION}\""
    "PERIMAX_VN_PRODUCT_VERSION_TEXT=\"${VN_PRODUCT_VERSION}\""
    "PERIMAX_VN_COMPANY_NAME=\"${VN_COMPANY_NAME}\""
    "PERIMAX_VN_FILE_DESCRIPTION=\"${VN_FILE_DESCRIPTION}\""
    "PERIMAX_VN_INTERNAL_NAME=\"${VN_INTERNAL_NAME}\""
    "PERIMAX_VN_ORIGINAL_FILENAME=\"${VN_ORIGINAL_FILENAME}\""
    "PERIMAX_VN_LEGAL_COPYRIGHT=\"${VN_LEGAL_COPYRIGHT}\""
    "PERIMAX_VN_PRODUCT_NAME=\"${VN_PRODUCT_NAME}\"")
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
endfunction()
