# The installed game: bin/skidline, its assets in share/skidline (found there by
# src/platform/core/assets_folder.cpp relative to the executable, so any prefix works), a desktop
# entry and an icon in their XDG places. CPack makes a .deb of it for the target architecture.
include(GNUInstallDirs)

set(SKIDLINE_DATA_SUBFOLDER "${CMAKE_INSTALL_DATADIR}/skidline")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/core/assets_folder.cpp TARGET_DIRECTORY skidline_core
  APPEND PROPERTY
  COMPILE_DEFINITIONS SKIDLINE_INSTALL_DATA_SUBFOLDER="${SKIDLINE_DATA_SUBFOLDER}")

install(TARGETS skidline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${SKIDLINE_DATA_SUBFOLDER}
  PATTERN README.md EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/skidline.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/skidline.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian architecture names of the processors we build for.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(SKIDLINE_DEB_ARCH arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(SKIDLINE_DEB_ARCH amd64)
else()
  set(SKIDLINE_DEB_ARCH ${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skidline)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_VENDOR "Skidline developers")
set(CPACK_PACKAGE_CONTACT "Skidline developers <skidline@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "driving and racing game with a garage of upgradable cars")
set(CPACK_PACKAGE_DESCRIPTION
  "Buy cars in the garage, upgrade their engine, nitrous and paint with prize money, and race\n\
them against computer-driven cars on two tracks. Runs in a window with the keyboard, a mouse,\n\
a pad or touch, or headless (--headless --autoplay) for unattended rounds.")
set(CPACK_PACKAGE_FILE_NAME "skidline_${CPACK_PACKAGE_VERSION}_${SKIDLINE_DEB_ARCH}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SKIDLINE_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The linked libraries come from dpkg-shlibdeps; the rest are opened at run time: the GL and EGL
# drivers (libepoxy loads them) and the DejaVu faces the GUI reads by path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core, fonts-dejavu-extra")
include(CPack)
