# `cpack -G DEB` in the build folder makes a Debian package of the install
# tree under /usr. Run-time dependencies come from dpkg-shlibdeps; what the
# program loads without linking (Qt's Wayland plugin, the fonts its layouts
# are measured for) is recommended by hand.
set(QMTR_PACKAGE_MAINTAINER "qmtr-mouse developers <qmtr-mouse@users.noreply.github.com>"
  CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qmtr-mouse)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QMTR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for QMTR725x 005A gaming mice")
set(CPACK_PACKAGE_DESCRIPTION
  "Reads, shows and changes every setting of a USB gaming mouse built on the QMTR725x 005A "
  "controller: buttons in two profiles, DPI levels, report rate, lighting, macros, fire keys "
  "and gun presets. It has a Qt desktop program (qmtr-mouse), a command-line tool for scripts "
  "(qmtrctl) and a simulated mouse for trying both without hardware. A udev rule lets the "
  "user at the seat open the mouse without root.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QMTR_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET qmtr-mouse)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-crosextra-carlito, fonts-liberation")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-translations-l10n, fonts-wqy-microhei")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/packaging/debian/postinst
  ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
