# The Debian packages: `cpack -G DEB` in the build folder writes
# perimax_<version>_<arch>.deb (the program, the PDF module, the sample
# codes) and perimax-web_<version>_<arch>.deb (the web module, which alone
# needs QtWebEngine: about half of what the two install). The program and
# its modules go to /usr/lib/perimax/, the sample codes to
# /usr/share/perimax/Gesetze/ (with /usr/lib/perimax/Gesetze pointing
# there, so the program finds its codes beside itself), /usr/bin/perimax
# points to the program. Every install() below and in src/ belongs to
# perimax unless it names the component web.
include(GNUInstallDirs)
set(PERIMAX_INSTALL_LIBDIR lib/perimax)
set(PERIMAX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/perimax)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME perimax)

# Two builds of the same tree give the same packages: every file in them
# carries the changelog's date, read when cpack runs (cpack stamps its
# archives' entries with SOURCE_DATE_EPOCH).
set(_doc ${PROJECT_BINARY_DIR}/package-doc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${_doc}/changelog @ONLY)
file(STRINGS ${_doc}/changelog _trailer REGEX "^ -- ")
string(REGEX REPLACE "^ -- .*>  " "" PERIMAX_CHANGELOG_DATE "${_trailer}")
execute_process(COMMAND date -u -d "${PERIMAX_CHANGELOG_DATE}" +%s
  OUTPUT_VARIABLE PERIMAX_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${_doc}/cpack-project.cmake
  "set(ENV{SOURCE_DATE_EPOCH} ${PERIMAX_SOURCE_DATE_EPOCH})\n")
set(CPACK_PROJECT_CONFIG_FILE ${_doc}/cpack-project.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL perimax web)
set(CPACK_PACKAGE_NAME perimax)
set(CPACK_PACKAGE_VERSION ${PERIMAX_FILE_VERSION})
set(CPACK_PACKAGE_VENDOR "${PERIMAX_COMPANY_NAME}")
set(CPACK_PACKAGE_CONTACT "${PERIMAX_COMPANY_NAME} <info@tolvane.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tolvane.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CMAKE_STRIP ${PROJECT_SOURCE_DIR}/packaging/strip.sh)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PERIMAX_PACKAGE_NAME perimax)
set(CPACK_DEBIAN_PERIMAX_DESCRIPTION "quick access to the building codes of the German states
Perimax 2016 opens the building codes (Landesbauordnungen) of the sixteen
German states with one click, in the desktop's PDF viewer, in a program of
the user's choice or inside its own window, and searches all sixteen codes
at once. The user interface is German.")
# The libraries the program and its modules link, as dpkg-shlibdeps finds
# them; what is loaded by name at run time comes on top: Qt's platform
# plugin for X11 and Wayland, its German texts, and the image formats. GIO
# knows which application opens PDF files only from the mimeinfo.cache
# that desktop-file-utils writes (its trigger runs again whenever a viewer
# is installed); the icons go into the hicolor theme.
set(CPACK_DEBIAN_PERIMAX_PACKAGE_DEPENDS
  "qt6-qpa-plugins, qt6-translations-l10n, qt6-image-formats-plugins, desktop-file-utils, hicolor-icon-theme")
# The program ends at start without a PDF viewer, unless codes are shown
# inside its window; product pages without perimax-web open in the web
# browser.
set(CPACK_DEBIAN_PERIMAX_PACKAGE_RECOMMENDS "mupdf | pdf-viewer, perimax-web")

set(CPACK_DEBIAN_WEB_PACKAGE_NAME perimax-web)
set(CPACK_DEBIAN_WEB_PACKAGE_SECTION web)
set(CPACK_DEBIAN_WEB_DESCRIPTION "web pages inside Perimax 2016
The web module of Perimax 2016 (QtWebEngine): the maker's product pages
are shown inside the program's window. Without it they open in the
desktop's web browser.")
set(CPACK_DEBIAN_WEB_PACKAGE_DEPENDS "perimax (= ${PERIMAX_FILE_VERSION})")

# CPack would call ldconfig from postinst and postrm for the modules in
# /usr/lib/perimax/, a folder the loader never searches. Naming scripts
# that do not exist stops it from writing them, and nothing takes their
# place: the packages have no maintainer scripts.
foreach(_component PERIMAX WEB)
  set(CPACK_DEBIAN_${_component}_PACKAGE_CONTROL_EXTRA
    ${_doc}/none/postinst ${_doc}/none/postrm)
endforeach()
include(CPack)

# What Debian expects of every package: its copyright and its changelog
# (gzip without a time stamp, so that builds are the same), and the manual
# page, in English and in German.
configure_file(${PROJECT_SOURCE_DIR}/packaging/perimax.1 ${_doc}/en/perimax.1 COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/perimax.de.1 ${_doc}/de/perimax.1 COPYONLY)
add_custom_command(OUTPUT ${_doc}/changelog.gz ${_doc}/en/perimax.1.gz ${_doc}/de/perimax.1.gz
  COMMAND gzip -9nf -k ${_doc}/changelog ${_doc}/en/perimax.1 ${_doc}/de/perimax.1
  DEPENDS ${_doc}/changelog ${_doc}/en/perimax.1 ${_doc}/de/perimax.1
  VERBATIM)
add_custom_target(package_doc ALL DEPENDS ${_doc}/changelog.gz ${_doc}/en/perimax.1.gz
  ${_doc}/de/perimax.1.gz)
foreach(_package perimax perimax-web)
  if(_package STREQUAL "perimax")
    set(_component perimax)
  else()
    set(_component web)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${_doc}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${_package} COMPONENT ${_component})
endforeach()
# What lintian --pedantic says of the package that is so on purpose, each
# with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian/perimax
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
install(FILES ${_doc}/en/perimax.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_doc}/de/perimax.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)

# The sample codes, written by the `documents` target.
install(DIRECTORY ${PROJECT_BINARY_DIR}/Gesetze/ DESTINATION ${PERIMAX_INSTALL_DATADIR}/Gesetze
  FILES_MATCHING PATTERN "*.pdf")
