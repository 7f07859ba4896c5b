# The Debian package: `cpack -G DEB` in a build tree. Dependencies come from
# the real shared-library needs of what is installed (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keystrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration program for ORVA RGB keyboards")
set(CPACK_PACKAGE_DESCRIPTION
  "Keystrel sets the lighting of ORVA keyboards (effects, brightness, speed,\n per-key user slots, music-reactive lighting), gives keys other functions,\n records macros and keeps key profiles. It includes the skinned toolkit\n library libkorinui and a udev rule that lets the user at the seat open the\n keyboards without root.")
set(CPACK_PACKAGE_CONTACT "Keystrel developers <developers@keystrel.io>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://keystrel.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-open-sans")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# libkorinui sits in the library folder: its shlibs entry, and ldconfig run
# through dpkg's trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/resources/desktop/triggers)

# Debian's documentation files (the copyright and the changelog) and the
# manual page, compressed as Debian wants them.
set(KEYSTREL_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
set(KEYSTREL_MANPAGE ${CMAKE_BINARY_DIR}/keystrel.1.gz)
add_custom_command(OUTPUT ${KEYSTREL_CHANGELOG}
  COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/resources/desktop/changelog > ${KEYSTREL_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/desktop/changelog)
add_custom_command(OUTPUT ${KEYSTREL_MANPAGE}
  COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/resources/desktop/keystrel.1 > ${KEYSTREL_MANPAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/desktop/keystrel.1)
add_custom_target(keystrel_docs ALL DEPENDS ${KEYSTREL_CHANGELOG} ${KEYSTREL_MANPAGE})
install(FILES ${KEYSTREL_CHANGELOG} DESTINATION share/doc/keystrel)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/copyright DESTINATION share/doc/keystrel)
install(FILES ${KEYSTREL_MANPAGE} DESTINATION share/man/man1)

include(CPack)
