# The Win32 adapters of the ports, and the program file's version record
# and manifest.
enable_language(RC)

add_library(perimax_platform_windows STATIC
  ${CMAKE_SOURCE_DIR}/platform/windows/win_text.cpp
  ${CMAKE_SOURCE_DIR}/platform/windows/registry.cpp
  ${CMAKE_SOURCE_DIR}/platform/windows/registry_adapters.cpp
  ${CMAKE_SOURCE_DIR}/platform/windows/shell_adapter.cpp
  ${CMAKE_SOURCE_DIR}/platform/windows/system_adapters.cpp
)
target_compile_definitions(perimax_platform_windows PRIVATE
  WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_libraries(perimax_platform_windows
  PUBLIC perimax_logic
  PRIVATE advapi32 shell32 version)

set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/perimax.rc PROPERTIES
  OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/resources/perimax.manifest)

# perimax_add_version_resource(<name> [FILE_VERSION <a> <b> <c> <d>])
# An object library holding the version record and the manifest; linking it
# puts both into an executable. The file version defaults to the project's.
function(perimax_add_version_resource name)
  cmake_parse_arguments(R "" "" "FILE_VERSION" ${ARGN})
  if(NOT R_FILE_VERSION)
    set(R_FILE_VERSION ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR}
                       ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  endif()
  list(LENGTH R_FILE_VERSION _count)
  if(NOT _count EQUAL 4)
    message(FATAL_ERROR "${name}: FILE_VERSION takes four numbers")
  endif()
  list(GET R_FILE_VERSION 0 _major)
  list(GET R_FILE_VERSION 1 _minor)
  list(GET R_FILE_VERSION 2 _release)
  list(GET R_FILE_VERSION 3 _build)
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/resources/perimax.rc)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/resources)
  target_compile_definitions(${name} PRIVATE
    PERIMAX_FILE_VERSION_MAJOR=${_major}
    PERIMAX_FILE_VERSION_MINOR=${_minor}
    PERIMAX_FILE_VERSION_RELEASE=${_release}
    PERIMAX_FILE_VERSION_BUILD=${_build})
  if(MSVC)
    # MSVC's linker writes the manifest itself and merges this one in.
    target_compile_definitions(${name} PRIVATE PERIMAX_NO_RC_MANIFEST)
    target_sources(${name} INTERFACE ${CMAKE_SOURCE_DIR}/resources/perimax.manifest)
  endif()
endfunction()

# For the program file: target_link_libraries(<program> PRIVATE
#   perimax_platform_windows perimax_windows_resources)
perimax_add_version_resource(perimax_windows_resources)
