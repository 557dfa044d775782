# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686).
# The posix thread variant: its libstdc++ has the whole thread and mutex library, which the win32 variant of
# g++ 12 lacks. Both use DWARF-2 unwinding on i686, so an exception thrown in one DLL is caught in another as long
# as every module shares the runtime DLLs (libgcc_s_dw2-1.dll, libstdc++-6.dll) instead of linking it statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(NRW_MINGW_TRIPLO i686-w64-mingw32)
set(CMAKE_C_COMPILER ${NRW_MINGW_TRIPLO}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NRW_MINGW_TRIPLO}-g++-posix)
set(CMAKE_RC_COMPILER ${NRW_MINGW_TRIPLO}-windres)
set(CMAKE_OBJDUMP ${NRW_MINGW_TRIPLO}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${NRW_MINGW_TRIPLO})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run through Wine, in a prefix of the project's own so that runs never touch ~/.wine. The Debug and
# the optimised cross builds share one (NRW_PREFIXO_WINE), and with it one wineserver.
set(NRW_PREFIXO_WINE "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "The Wine prefix the cross build's tests run in")
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEDEBUG=-all WINEARCH=win32 WINEPREFIX=${NRW_PREFIXO_WINE} WINEDLLOVERRIDES=mscoree,mshtml= wine)
endif()
