# Debian's documentation files (the copyright and the changelog) and the manual
# page, compressed as Debian wants them. The packages themselves are made by
# scripts/package.sh from the three install components.
set(KEYSTREL_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
set(KEYSTREL_MANPAGE ${CMAKE_BINARY_DIR}/keystrel.1.gz)
add_custom_command(OUTPUT ${KEYSTREL_CHANGELOG}
  COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/resources/desktop/changelog > ${KEYSTREL_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/desktop/changelog)
add_custom_command(OUTPUT ${KEYSTREL_MANPAGE}
  COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/resources/desktop/keystrel.1 > ${KEYSTREL_MANPAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/desktop/keystrel.1)
add_custom_target(keystrel_docs ALL DEPENDS ${KEYSTREL_CHANGELOG} ${KEYSTREL_MANPAGE})
install(FILES ${KEYSTREL_CHANGELOG} DESTINATION share/doc/keystrel COMPONENT program)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/copyright DESTINATION share/doc/keystrel COMPONENT program)
install(FILES ${KEYSTREL_MANPAGE} DESTINATION share/man/man1 COMPONENT program)
