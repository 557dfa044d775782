# The Windows kit, a zip of what a Windows integrator takes (`cpack` in the windows-release build folder;
# scripts/testar-windows.sh makes it and tests it unpacked on its own):
#   bin/          zefoORReciboRescisao.dll, nhost.dll and the MinGW runtime DLLs both import
#   lib/          libnhost.dll.a (nhost.dll's import library), libnhost_teste.a (the scripted test host)
#   include/nrw/  the headers of nhost and of the scripted test host
#   lib/cmake/nhost/  the CMake package nhost (nhost::nhost, nhost::teste) for MinGW projects
# The runtime is shipped as DLLs, not linked statically: host and plug-in pass C++ objects and exceptions to each
# other, and a runtime linked into each module would stop an exception at the edge of the DLL that raised it.
if(NOT WIN32)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/RuntimeMinGW.cmake)

nrw_runtime_mingw(NRW_RUNTIME_MINGW)
install(FILES ${NRW_RUNTIME_MINGW} DESTINATION ${CMAKE_INSTALL_BINDIR})
# Debian ships these DLLs with their debugging sections (libstdc++-6.dll: 21 MB); a stripped installation, as cpack
# makes, drops those from them as it does from ours.
foreach(Dll IN LISTS NRW_RUNTIME_MINGW)
  get_filename_component(Nome ${Dll} NAME)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${Nome}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zefoORReciboRescisao)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win32)
# The zip opens into one folder named after it, zefoORReciboRescisao-<version>-win32.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
