# Installation as a desktop game: the executable in bin/, the game data (fonts and their licences
# among it) in share/cellblock/, where the game looks for it beside its bin/, the launcher entry, the
# icons of the sprite generator and the AppStream metainfo. CPack makes a .deb of the same tree whose
# dependencies are worked out from the libraries the executable links.

include(GNUInstallDirs)
# Installing (and CPack) takes the build as it is; it does not build every test and benchmark first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The date of the release named by the project version, for the metainfo.
set(CELLBLOCK_RELEASE_DATE 2026-12-24)
set(CELLBLOCK_APP_ID io.github.cellblock.Cellblock)

install(TARGETS cellblock RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/cellblock)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/cellblock.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
file(GLOB icon_sizes RELATIVE ${CMAKE_SOURCE_DIR}/packaging/icons CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/packaging/icons/*)
foreach(size ${icon_sizes})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}/cellblock.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
set(RELEASE_DATE ${CELLBLOCK_RELEASE_DATE})
configure_file(${CMAKE_SOURCE_DIR}/packaging/${CELLBLOCK_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${CELLBLOCK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${CELLBLOCK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME cellblock)
set(CPACK_PACKAGE_VENDOR "The Cellblock developers")
set(CPACK_PACKAGE_CONTACT "The Cellblock developers <cellblock@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY cellblock)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/cellblock")
include(CPack)
