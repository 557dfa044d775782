/*
 * Makes text fit to show on a terminal: control characters and bytes that are not valid UTF-8
 * become visible escapes, while tabs, line breaks and other well-formed characters pass unchanged.
 * EscaparControles walks the text and asks SequenciaUtf8 for the length of each non-ASCII
 * character, where 0 marks a byte to escape alone.
 */
#include "refhost/TextoVisivel.h"

#include <cstddef>

namespace {

constexpr std::string_view Hexa = "0123456789ABCDEF";

void AcrescentarByte(std::string& Destino, unsigned char Byte)
{
    Destino += "\\x";
    Destino += Hexa[Byte >> 4];
    Destino += Hexa[Byte & 0x0F];
}

}  // namespace

std::size_t SequenciaUtf8(std::string_view Texto, std::size_t I)
{
    const auto Byte = [&](std::size_t J) { return static_cast<unsigned char>(Texto[J]); };
    const unsigned char B0 = Byte(I);
    std::size_t Tamanho = 0;
    unsigned char Menor = 0x80;
    unsigned char Maior = 0xBF;
    if (B0 >= 0xC2 && B0 <= 0xDF) {
        Tamanho = 2;
    } else if (B0 >= 0xE0 && B0 <= 0xEF) {
        Tamanho = 3;
        // Some lead bytes narrow the second byte's range: E0 80 would spell in three bytes what
        // fits in fewer, and ED A0 would start a surrogate.
        Menor = B0 == 0xE0 ? 0xA0 : 0x80;
        Maior = B0 == 0xED ? 0x9F : 0xBF;
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
        Tamanho = 4;
        Menor = B0 == 0xF0 ? 0x90 : 0x80;
        Maior = B0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test comes first, so a sequence cut short by the end of the text is rejected
    // without reading past it.
    if (I + Tamanho > Texto.size() || Byte(I + 1) < Menor || Byte(I + 1) > Maior) {
        return 0;
    }
    for (std::size_t J = 2; J < Tamanho; ++J) {
        if ((Byte(I + J) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return Tamanho;
}

std::string EscaparControles(std::string_view Texto)
{
    std::string Resultado;
    Resultado.reserve(Texto.size());
    for (std::size_t I = 0; I < Texto.size();) {
        const auto C = static_cast<unsigned char>(Texto[I]);
        if (C < 0x80) {
            if ((C < 0x20 && C != '\t' && C != '\n') || C == 0x7F) {
                AcrescentarByte(Resultado, C);
            } else {
                Resultado += static_cast<char>(C);
            }
            ++I;
            continue;
        }
        const std::size_t Tamanho = SequenciaUtf8(Texto, I);
        if (Tamanho == 0) {
            AcrescentarByte(Resultado, C);
            // Advances one byte only, so what follows is judged afresh: E2 41 gives \xE2 and then
            // the letter A.
            ++I;
            continue;
        }
        // U+0080 to U+009F are C2 80 to C2 9F: the C1 controls, which some terminals obey as well.
        const auto C1 = static_cast<unsigned char>(Texto[I + 1]);
        if (C == 0xC2 && C1 <= 0x9F) {
            Resultado += "\\u00";
            Resultado += Hexa[C1 >> 4];
            Resultado += Hexa[C1 & 0x0F];
        } else {
            Resultado.append(Texto.substr(I, Tamanho));
        }
        I += Tamanho;
    }
    return Resultado;
}
