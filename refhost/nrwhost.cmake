# nrwhost, the reference host: the command line, the module loading, the host report and the run. Included from
# refhost/CMakeLists.txt after refhost_dados (SQLite access and payroll functions) and refhost_escrita (template
# and writers) are defined.

# Everything but main(), so the tests can reach the pieces.
add_library(refhost_execucao STATIC
  ArquivosLidos.cpp
  ArquivosPostgres.cpp
  BancoExemplo.cpp
  BarraProgresso.cpp
  Caminhos.cpp
  IdentidadeArquivos.cpp
  Interrupcao.cpp
  LinhaComando.cpp
  Modulo.cpp
  NomeParecido.cpp
  ParametrosRelatorio.cpp
  RelatorioHost.cpp
  SaidaSegura.cpp
  NomeRecibo.cpp
  Resumo256.cpp
  EscritorPasta.cpp
  PdfArquivamento.cpp
  CertificadoAssinatura.cpp
  SenhaCertificado.cpp
  AssinaturaPdf.cpp
  ProcessamentoPdf.cpp
  CaixaAssinatura.cpp
  VerificacaoPrevia.cpp
)
# The folder libpq reads the system's service file from when PGSYSCONFDIR is not set: built into libpq, so asked of
# pg_config; Debian's when there is none to ask.
find_program(NRW_PG_CONFIG pg_config)
set(NRW_PG_SYSCONFDIR /etc/postgresql-common)
if(NRW_PG_CONFIG)
  execute_process(COMMAND ${NRW_PG_CONFIG} --sysconfdir OUTPUT_VARIABLE NRW_PG_SAIDA OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE NRW_PG_RESULTADO)
  if(NRW_PG_RESULTADO EQUAL 0 AND NRW_PG_SAIDA)
    set(NRW_PG_SYSCONFDIR ${NRW_PG_SAIDA})
  endif()
endif()
set_source_files_properties(ArquivosPostgres.cpp PROPERTIES
  COMPILE_DEFINITIONS "NRW_PG_SYSCONFDIR=\"${NRW_PG_SYSCONFDIR}\"")
find_package(OpenSSL REQUIRED)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
# qpdf 11 asks its users to say they no longer use its old smart pointer.
target_compile_definitions(PkgConfig::QPDF INTERFACE POINTERHOLDER_TRANSITION=4)
# clang 14 with C++20 cannot compile qpdf 11's JSON.hh (a vector of the class inside it, destroyed before the class
# is complete), which every qpdf header includes; the files that use qpdf include no C++20 header of ours, and clang
# builds them as C++17.
set_source_files_properties(PdfArquivamento.cpp AssinaturaPdf.cpp ProcessamentoPdf.cpp
  PROPERTIES COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:Clang>:-std=c++17>")
target_link_libraries(refhost_execucao PUBLIC refhost_dados refhost_escrita nhost OpenSSL::Crypto PkgConfig::QPDF
  ${CMAKE_DL_LIBS})
# nrwhost looks for the module and the sample files from its own folder: in an installation, these relative paths
# lead from bin/ to them; in the build folder, plugin/ and exemplo/ sit beside it.
include(GNUInstallDirs)
foreach(Pasta BINDIR LIBDIR DATADIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${Pasta}}")
    message(FATAL_ERROR "CMAKE_INSTALL_${Pasta} must be relative to the prefix, so that the installation can be moved")
  endif()
endforeach()
file(RELATIVE_PATH NRW_BIN_PARA_MODULOS /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR}/nrw)
file(RELATIVE_PATH NRW_BIN_PARA_DADOS /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_DATADIR}/nrw)
target_compile_definitions(refhost_execucao PRIVATE
  "NRW_NOME_MODULO=\"$<TARGET_FILE_NAME:zefoORReciboRescisao>\""
  "NRW_BIN_PARA_MODULOS=\"${NRW_BIN_PARA_MODULOS}\""
  "NRW_BIN_PARA_DADOS=\"${NRW_BIN_PARA_DADOS}\""
)

# The build folder's copy of exemplo/ beside nrwhost, kept up to date at every build; new files join it without
# editing this.
file(GLOB NRW_ARQUIVOS_EXEMPLO CONFIGURE_DEPENDS LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/exemplo/*)
set(NRW_COPIAS_EXEMPLO)
foreach(Arquivo IN LISTS NRW_ARQUIVOS_EXEMPLO)
  cmake_path(GET Arquivo FILENAME Nome)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/exemplo/${Nome}
    COMMAND ${CMAKE_COMMAND} -E copy ${Arquivo} ${CMAKE_BINARY_DIR}/exemplo/${Nome}
    DEPENDS ${Arquivo} VERBATIM)
  list(APPEND NRW_COPIAS_EXEMPLO ${CMAKE_BINARY_DIR}/exemplo/${Nome})
endforeach()
add_custom_target(nrwhost_exemplo DEPENDS ${NRW_COPIAS_EXEMPLO})

add_executable(nrwhost main.cpp)
target_link_libraries(nrwhost PRIVATE refhost_execucao)
# At the top of the build folder, with the module in plugin/ below it and the sample files in exemplo/ beside it:
# build/<preset>/nrwhost runs as it is.
set_target_properties(nrwhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(nrwhost zefoORReciboRescisao nrwhost_exemplo)
