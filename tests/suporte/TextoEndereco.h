// An address as the plug-in's refusal writes it, built with the C library rather than with the runtime's own
// formatting, so that a test of that text does not check the formatter against itself.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

// Upper-case hexadecimal, zero-padded to 8 digits, wider when the address needs more.
inline std::string TextoEndereco(const void* Endereco)
{
    char Texto[32];
    std::snprintf(Texto, sizeof Texto, "%08" PRIXPTR, reinterpret_cast<std::uintptr_t>(Endereco));
    return Texto;
}
