#include "refhost/leiaute/TextoVisivel.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr std::string_view Hexa = "0123456789ABCDEF";

void AcrescentarByte(std::string& Destino, unsigned char Byte)
{
    Destino += "\\x";
    Destino += Hexa[Byte >> 4];
    Destino += Hexa[Byte & 0x0F];
}

void AcrescentarPonto(std::string& Destino, char32_t Ponto)
{
    Destino += "\\u";
    for (int Deslocamento = 12; Deslocamento >= 0; Deslocamento -= 4) {
        Destino += Hexa[(Ponto >> Deslocamento) & 0x0F];
    }
}

// The code point of the valid sequence of Tamanho bytes at Texto[I].
char32_t PontoEm(std::string_view Texto, std::size_t I, std::size_t Tamanho)
{
    constexpr std::array<unsigned char, 5> Primeiros = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t Ponto = static_cast<unsigned char>(Texto[I]) & Primeiros.at(Tamanho);
    for (std::size_t J = 1; J < Tamanho; ++J) {
        Ponto = (Ponto << 6) | (static_cast<unsigned char>(Texto[I + J]) & 0x3F);
    }
    return Ponto;
}

struct TFaixa {
    char32_t Primeiro;
    char32_t Ultimo;
};

// The bidirectional formatting characters: the Arabic letter mark, the left-to-right and right-to-left marks, the
// embeddings and overrides with their pop, the isolates with theirs.
constexpr std::array<TFaixa, 4> ControlesBidi = {{
    {0x061C, 0x061C},
    {0x200E, 0x200F},
    {0x202A, 0x202E},
    {0x2066, 0x2069},
}};

// Where the scripts written right to left are: Hebrew to the Arabic extensions, their presentation forms, and the
// historic and Arabic mathematical blocks of the supplementary planes.
constexpr std::array<TFaixa, 5> DireitaParaEsquerda = {{
    {0x0590, 0x08FF},
    {0xFB1D, 0xFDFF},
    {0xFE70, 0xFEFE},
    {0x10800, 0x10FFF},
    {0x1E800, 0x1EFFF},
}};

template <std::size_t N>
bool Em(const std::array<TFaixa, N>& Faixas, char32_t Ponto)
{
    return std::any_of(Faixas.begin(), Faixas.end(),
                       [Ponto](const TFaixa& Faixa) { return Ponto >= Faixa.Primeiro && Ponto <= Faixa.Ultimo; });
}

// FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE (U+2068, U+2069), written as bytes: the isolate a value
// holding right-to-left letters is put in, taking the direction of its first letter.
// NOLINTNEXTLINE(misc-misleading-bidirectional): opened on purpose, closed after the value it isolates.
constexpr std::string_view AbreIsolamento = "\xE2\x81\xA8";
constexpr std::string_view FechaIsolamento = "\xE2\x81\xA9";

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
        Menor = B0 == 0xE0 ? 0xA0 : 0x80;
        Maior = B0 == 0xED ? 0x9F : 0xBF;
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
        Tamanho = 4;
        Menor = B0 == 0xF0 ? 0x90 : 0x80;
        Maior = B0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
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
            ++I;
            continue;
        }
        // U+0080 to U+009F are the C1 controls, which some terminals obey as well.
        const char32_t Ponto = PontoEm(Texto, I, Tamanho);
        if (Ponto <= 0x9F || Em(ControlesBidi, Ponto)) {
            AcrescentarPonto(Resultado, Ponto);
        } else {
            Resultado.append(Texto.substr(I, Tamanho));
        }
        I += Tamanho;
    }
    return Resultado;
}

void IsolarDadoEm(std::string& Texto, std::size_t Inicio)
{
    // Only these lead bytes start a bidirectional control or a right-to-left letter (U+0580..U+08FF, U+2000..,
    // U+F000.., U+10000..): a value without them, as nearly every one is, is left as it is, uncopied.
    const auto PodeTerDirecao = [](char Byte) {
        const auto C = static_cast<unsigned char>(Byte);
        return (C >= 0xD6 && C <= 0xE0) || C == 0xE2 || C == 0xEF || C == 0xF0;
    };
    if (std::none_of(Texto.begin() + static_cast<std::ptrdiff_t>(Inicio), Texto.end(), PodeTerDirecao)) {
        return;
    }
    const std::string_view Valor = std::string_view(Texto).substr(Inicio);
    std::string Resultado;
    Resultado.reserve(Valor.size());
    bool Invertido = false;
    for (std::size_t I = 0; I < Valor.size();) {
        const std::size_t Tamanho = static_cast<unsigned char>(Valor[I]) < 0x80 ? 1 : SequenciaUtf8(Valor, I);
        if (Tamanho == 0) {
            // Shown as U+FFFD later, which has no direction.
            Resultado += Valor[I];
            ++I;
            continue;
        }
        const char32_t Ponto = PontoEm(Valor, I, Tamanho);
        if (!Em(ControlesBidi, Ponto)) {
            Invertido = Invertido || Em(DireitaParaEsquerda, Ponto);
            Resultado.append(Valor.substr(I, Tamanho));
        }
        I += Tamanho;
    }
    Texto.resize(Inicio);
    if (Invertido) {
        Texto += AbreIsolamento;
        Texto += Resultado;
        Texto += FechaIsolamento;
    } else {
        Texto += Resultado;
    }
}

std::string IsolarDado(std::string_view Texto)
{
    std::string Resultado(Texto);
    IsolarDadoEm(Resultado, 0);
    return Resultado;
}
