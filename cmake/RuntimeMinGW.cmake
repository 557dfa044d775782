# nrw_runtime_mingw(SAIDA): the paths of the MinGW runtime DLLs that nhost.dll and the module import (the C++
# runtime, its unwinder and the thread library), as the cross compiler finds them. A Windows host ships them beside
# its executable; the tests and the kit copy them from here.
function(nrw_runtime_mingw Saida)
  set(Caminhos)
  foreach(Dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${Dll}
      OUTPUT_VARIABLE Caminho OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${Caminho}" OR NOT EXISTS "${Caminho}")
      message(FATAL_ERROR "${Dll} not found by ${CMAKE_CXX_COMPILER}")
    endif()
    list(APPEND Caminhos ${Caminho})
  endforeach()
  set(${Saida} ${Caminhos} PARENT_SCOPE)
endfunction()
