# The Debian package: `cpack -G DEB` in the build folder writes
# perimax_<version>_<arch>.deb. The program and its modules go to
# /usr/lib/perimax/, the sample codes to /usr/share/perimax/Gesetze/ (with
# /usr/lib/perimax/Gesetze pointing there, so the program finds its codes
# beside itself), /usr/bin/perimax points to the program.
include(GNUInstallDirs)
set(PERIMAX_INSTALL_LIBDIR lib/perimax)
set(PERIMAX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/perimax)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME perimax)
set(CPACK_PACKAGE_VERSION ${PERIMAX_FILE_VERSION})
set(CPACK_PACKAGE_VENDOR "${PERIMAX_COMPANY_NAME}")
set(CPACK_PACKAGE_CONTACT "${PERIMAX_COMPANY_NAME} <info@tolvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quick access to the building codes of the German states")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Perimax 2016 opens the building codes (Landesbauordnungen) of the sixteen\n\
German states with one click, in the desktop's PDF viewer, in a program of\n\
the user's choice or inside its own window, and searches all sixteen codes\n\
at once. The user interface is German.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tolvane.example/")
# The libraries the program and its modules link, as dpkg-shlibdeps finds
# them; what is loaded by name at run time comes on top: Qt's platform
# plugin for X11 and Wayland, its German texts, and the image formats.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, qt6-image-formats-plugins")
# The program ends at start when no PDF viewer is registered.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mupdf | evince | okular | qpdfview")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

# What Debian expects of every package: its copyright and its changelog
# (gzip without a time stamp, so that builds are the same).
set(_doc ${PROJECT_BINARY_DIR}/package-doc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${_doc}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/perimax.1 ${_doc}/perimax.1 COPYONLY)
add_custom_command(OUTPUT ${_doc}/changelog.gz ${_doc}/perimax.1.gz
  COMMAND gzip -9nf -k ${_doc}/changelog ${_doc}/perimax.1
  DEPENDS ${_doc}/changelog ${_doc}/perimax.1
  VERBATIM)
add_custom_target(package_doc ALL DEPENDS ${_doc}/changelog.gz ${_doc}/perimax.1.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${_doc}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/perimax)
install(FILES ${_doc}/perimax.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The sample codes, written by the `documents` target.
install(DIRECTORY ${PROJECT_BINARY_DIR}/Gesetze/ DESTINATION ${PERIMAX_INSTALL_DATADIR}/Gesetze
  FILES_MATCHING PATTERN "*.pdf")
