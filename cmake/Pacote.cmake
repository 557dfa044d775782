# The Debian package nrwhost_<version>_<arch>.deb (cpack -G DEB in a build folder configured with
# CMAKE_INSTALL_PREFIX=/usr; scripts/pacote.sh does it): everything `cmake --install` puts in place, with its
# dependencies read off the binaries by dpkg-shlibdeps, a shlibs file for libnhost and the ldconfig trigger.
if(WIN32 OR NOT TARGET nrwhost)
  return()
endif()
include(GNUInstallDirs)

set(NRW_MANTENEDOR "Equipe do nrwhost <nrwhost@example.org>" CACHE STRING "Maintainer of the Debian package")

# What Debian wants in every package's documentation folder, compressed as it wants it.
set(NRW_DOC_PACOTE ${CMAKE_BINARY_DIR}/pacote-doc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${NRW_DOC_PACOTE}/changelog @ONLY)
add_custom_command(OUTPUT ${NRW_DOC_PACOTE}/changelog.gz
  COMMAND ${NRW_GZIP} -9nf ${NRW_DOC_PACOTE}/changelog -c > ${NRW_DOC_PACOTE}/changelog.gz
  DEPENDS ${NRW_DOC_PACOTE}/changelog)
add_custom_target(nrwhost_doc_pacote ALL DEPENDS ${NRW_DOC_PACOTE}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${NRW_DOC_PACOTE}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/nrwhost)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nrwhost)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Installed with DESTDIR into the package's tree, so that the installation sees the package's own prefix (/usr), for
# which the binaries carry no run path.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${NRW_MANTENEDOR})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "recibos de rescisão a partir de um módulo de relatório")
set(CPACK_PACKAGE_DESCRIPTION "\
nrwhost é o host de referência do módulo de relatório zefoORReciboRescisao:
carrega o módulo, serve-lhe os dados de um banco SQLite e escreve os recibos
de rescisão em texto, HTML ou num rastro JSON Lines.
.
O pacote traz também a biblioteca nhost, contra a qual os módulos de
relatório são construídos, os seus cabeçalhos, o pacote CMake nhost e o host
roteirizado nhost::teste, para quem escreve e testa os seus próprios
módulos.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The dynamic linker's cache is refreshed by dpkg's ldconfig trigger, not by maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
