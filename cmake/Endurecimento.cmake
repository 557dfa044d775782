# The hardening Debian gives its packages: what `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` prints on
# Debian 12 for C++ (the optimisation aside, which comes from the build type). The release preset and the Debian
# package turn it on, so that the build users run and the build the tests run are the same; scripts/pacote.sh checks
# the packaged binaries with hardening-check.
option(NRW_ENDURECER "Build with Debian's hardening flags (stack protector, _FORTIFY_SOURCE, full RELRO, PIE)" OFF)
if(NOT NRW_ENDURECER OR WIN32)
  return()
endif()

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
add_compile_definitions(_FORTIFY_SOURCE=2)
# Debug information names files from the source folder's root, not the machine's tree (as Debian's builds do).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
add_link_options(-Wl,-z,relro -Wl,-z,now)

# Executables as position-independent executables: Debian's g++ makes them so already; this says it for any other.
include(CheckPIESupported)
check_pie_supported()
