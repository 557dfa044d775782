# nrwhost, the reference host: the command line, the module loading, the host report and the run. Included from
# refhost/CMakeLists.txt after refhost_dados (SQLite access and payroll functions) and refhost_escrita (template
# and writers) are defined.

# Everything but main(), so the tests can reach the pieces.
add_library(refhost_execucao STATIC
  BancoExemplo.cpp
  BarraProgresso.cpp
  Caminhos.cpp
  Interrupcao.cpp
  LinhaComando.cpp
  Modulo.cpp
  ParametrosRelatorio.cpp
  RelatorioHost.cpp
  VerificacaoPrevia.cpp
)
target_link_libraries(refhost_execucao PUBLIC refhost_dados refhost_escrita nhost ${CMAKE_DL_LIBS})
# Where the defaults live when nothing better is found beside the binary.
target_compile_definitions(refhost_execucao PRIVATE
  "NRW_MODULO_COMPILADO=\"$<TARGET_FILE:zefoORReciboRescisao>\""
  "NRW_NOME_MODULO=\"$<TARGET_FILE_NAME:zefoORReciboRescisao>\""
  "NRW_EXEMPLO_FONTES=\"${PROJECT_SOURCE_DIR}/exemplo\""
)

add_executable(nrwhost main.cpp)
target_link_libraries(nrwhost PRIVATE refhost_execucao)
# At the top of the build folder, with the module in plugin/ below it and the sample database beside it:
# build/<preset>/nrwhost runs as it is.
set_target_properties(nrwhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(nrwhost zefoORReciboRescisao)
