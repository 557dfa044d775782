# What `cmake --install` puts under the prefix (GNUInstallDirs folders, all relative to it):
#   bin/nrwhost                            the reference host
#   lib/libnhost.so.1 (and libnhost.so)   the host runtime, with its SONAME
#   lib/nrw/zefoORReciboRescisao.so        the module nrwhost loads by default
#   share/nrw/                             the sample files: template, form description, database script
#   include/nrw/                           the headers of nhost and of the scripted test host
#   lib/cmake/nhost/                       the CMake package nhost: nhost::nhost, and nhost::teste for plug-in tests
#   share/man/man1/nrwhost.1.gz, share/bash-completion/completions/nrwhost
# The Windows build installs the same minus nrwhost, with the DLLs in bin/ (the module beside nhost.dll, where a host
# loads it from) and the import library in lib/: the kit of cmake/KitWindows.cmake.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
# Folders created by the installation readable by all, whatever the umask of the machine that builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(NRW_DESTINO_MODULOS ${CMAKE_INSTALL_BINDIR})
else()
  set(NRW_DESTINO_MODULOS ${CMAKE_INSTALL_LIBDIR}/nrw)
endif()
set(NRW_DESTINO_DADOS ${CMAKE_INSTALL_DATADIR}/nrw)
set(NRW_DESTINO_CABECALHOS ${CMAKE_INSTALL_INCLUDEDIR}/nrw)
set(NRW_DESTINO_CMAKE ${CMAKE_INSTALL_LIBDIR}/cmake/nhost)

# The scripted test host lives with the tests; a build without them still ships it.
if(NOT TARGET nhost_teste)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/suporte ${CMAKE_BINARY_DIR}/kit-teste)
endif()
# nhost::teste for plug-in authors, who link it into their test programs.
set_target_properties(nhost_teste PROPERTIES EXPORT_NAME teste)

# Run paths relative to each binary, so that the installation can be moved, except where the libraries land in a
# folder the dynamic linker searches anyway (an installation in /usr, as a Debian package wants: no run path at all).
# That is decided when installing, for the prefix given then (NrwSemCaminhoDeBusca below), so that the one release
# build serves the Debian package and `cmake --install --prefix /opt/nrw` alike.
# Windows has no run paths: its DLLs sit side by side in bin/.
if(NOT WIN32)
  file(RELATIVE_PATH NRW_BIN_PARA_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
  file(RELATIVE_PATH NRW_MODULOS_PARA_LIB /${NRW_DESTINO_MODULOS} /${CMAKE_INSTALL_LIBDIR})
  string(REGEX REPLACE "/$" "" NRW_MODULOS_PARA_LIB "${NRW_MODULOS_PARA_LIB}")
  if(TARGET nrwhost)
    set_target_properties(nrwhost PROPERTIES INSTALL_RPATH "$ORIGIN/${NRW_BIN_PARA_LIB}")
  endif()
  set_target_properties(zefoORReciboRescisao PROPERTIES INSTALL_RPATH "$ORIGIN/${NRW_MODULOS_PARA_LIB}")
endif()

# Removes, when installing into a prefix whose library folder the dynamic linker searches anyway, the run path of a
# binary installed just before (its path relative to the prefix).
function(NrwSemCaminhoDeBusca Relativo)
  if(WIN32)
    return()
  endif()
  install(CODE "
    set(NrwPastasDoSistema \"${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES}\")
    list(FIND NrwPastasDoSistema \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\" NrwDoSistema)
    if(NOT NrwDoSistema EQUAL -1)
      file(RPATH_REMOVE FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${Relativo}\")
    endif()")
endfunction()

install(TARGETS nhost nhost_teste EXPORT nhostAlvos
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${NRW_DESTINO_CABECALHOS})
install(TARGETS zefoORReciboRescisao LIBRARY DESTINATION ${NRW_DESTINO_MODULOS})
NrwSemCaminhoDeBusca(${NRW_DESTINO_MODULOS}/$<TARGET_FILE_NAME:zefoORReciboRescisao>)

# Headers keep their folders, as sources include them ("host/Relatorio.h"). Every header of the folders nhost and
# the scripted test host are built from, so that new files need no edit here.
set(NRW_PASTAS_CABECALHOS platform host)
get_target_property(NRW_PASTA_TESTE nhost_teste SOURCE_DIR)
file(RELATIVE_PATH NRW_PASTA_TESTE ${PROJECT_SOURCE_DIR} ${NRW_PASTA_TESTE})
list(APPEND NRW_PASTAS_CABECALHOS ${NRW_PASTA_TESTE})
foreach(Pasta IN LISTS NRW_PASTAS_CABECALHOS)
  # The tests' program launcher (POSIX) is this project's own, not part of nhost::teste.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${Pasta}/ DESTINATION ${NRW_DESTINO_CABECALHOS}/${Pasta}
    FILES_MATCHING PATTERN "*.h" REGEX "/tests/suporte/Processo\\.h$" EXCLUDE)
endforeach()

# The package: targets, config and version files. Plug-ins and the host must come from the same compiler and C++
# runtime, and a new major breaks them, hence SameMajorVersion.
install(EXPORT nhostAlvos NAMESPACE nhost:: FILE nhostAlvos.cmake DESTINATION ${NRW_DESTINO_CMAKE})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/nhostConfig.cmake.in
  ${CMAKE_BINARY_DIR}/pacote-cmake/nhostConfig.cmake
  INSTALL_DESTINATION ${NRW_DESTINO_CMAKE}
  PATH_VARS NRW_DESTINO_MODULOS NRW_DESTINO_DADOS CMAKE_INSTALL_BINDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/pacote-cmake/nhostConfigVersion.cmake
  VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/pacote-cmake/nhostConfig.cmake ${CMAKE_BINARY_DIR}/pacote-cmake/nhostConfigVersion.cmake
  DESTINATION ${NRW_DESTINO_CMAKE})

# nrwhost, what it ships and its documentation.
if(NOT TARGET nrwhost)
  return()
endif()
install(TARGETS nrwhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
NrwSemCaminhoDeBusca(${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:nrwhost>)

# The sample files: every template, form description and database script of exemplo/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/exemplo/ DESTINATION ${NRW_DESTINO_DADOS}
  FILES_MATCHING PATTERN "*.modelo" PATTERN "*.formulario" PATTERN "*.sql"
  PATTERN plugin-exemplo EXCLUDE)

# The manual page, compressed as Debian wants it (-n: no name or time stamp, so that builds are reproducible).
find_program(NRW_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/pacote-man/nrwhost.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/pacote-man
  COMMAND ${NRW_GZIP} -9nc ${PROJECT_SOURCE_DIR}/refhost/nrwhost.1 > ${CMAKE_BINARY_DIR}/pacote-man/nrwhost.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/refhost/nrwhost.1)
add_custom_target(nrwhost_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/pacote-man/nrwhost.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/pacote-man/nrwhost.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The bash completion, as the build wrote it from the table of options (refhost/CMakeLists.txt).
install(FILES ${NRW_COMPLETACAO_BASH} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
