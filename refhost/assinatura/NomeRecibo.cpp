#include "refhost/assinatura/NomeRecibo.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::size_t MaximoNome = 60;

// U+00C0 to U+00FF as ASCII letters; an empty entry for what has no letter (×, ÷).
constexpr std::array<const char*, 64> Latin1 = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",   // C0-CF
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "ss",  // D0-DF
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",   // E0-EF
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",   // F0-FF
};

bool LetraOuDigito(char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// A code as a field: [0-9a-z-] kept, every other byte "~HH", so that different codes never give one text.
std::string Codigo(const std::string& Texto)
{
    constexpr const char* Hexa = "0123456789ABCDEF";
    std::string Campo;
    for (const char C : Texto) {
        if ((C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || C == '-') {
            Campo += C;
        } else {
            const auto Byte = static_cast<unsigned char>(C);
            Campo += '~';
            Campo += Hexa[Byte >> 4U];
            Campo += Hexa[Byte & 0xFU];
        }
    }
    return Campo.empty() ? "~" : Campo;
}

}  // namespace

std::string NomeEmAscii(const std::string& Texto)
{
    std::string Nome;
    bool Separar = false;
    const auto Juntar = [&](const std::string& Pedaco) {
        if (Pedaco.empty()) {
            Separar = true;
            return;
        }
        if (Separar && !Nome.empty()) {
            Nome += '-';
        }
        Separar = false;
        Nome += Pedaco;
    };
    for (std::size_t I = 0; I < Texto.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(Texto[I]);
        if (LetraOuDigito(Texto[I])) {
            Juntar(std::string(1, Texto[I]));
        } else if ((Byte == 0xC3U) && I + 1 < Texto.size()) {
            // The two-byte form of U+00C0..U+00FF.
            const auto Segundo = static_cast<unsigned char>(Texto[I + 1]);
            if (Segundo >= 0x80U && Segundo <= 0xBFU) {
                Juntar(Latin1[Segundo - 0x80U]);
                ++I;
            } else {
                Juntar({});
            }
        } else {
            // Any other character, a byte of a longer one included, only separates.
            Juntar({});
        }
    }
    if (Nome.size() > MaximoNome) {
        Nome.resize(MaximoNome);
        while (!Nome.empty() && Nome.back() == '-') {
            Nome.pop_back();
        }
    }
    return Nome;
}

std::string NomeArquivoRecibo(const TContratoRecibo& Contrato, const std::string& Extensao)
{
    std::string Nome = Codigo(Contrato.Empresa);
    Nome += '_';
    Nome += Codigo(Contrato.Contrato);
    if (!Contrato.Complementar.empty()) {
        // The mark every complementary termination carries reads as a word; any other as its code.
        Nome += Contrato.Complementar == "S" ? std::string("_complementar")
                                             : "_complementar-" + Codigo(Contrato.Complementar);
    }
    const std::string Pessoa = NomeEmAscii(Contrato.Nome);
    Nome += '_';
    Nome += Pessoa.empty() ? "sem-nome" : Pessoa;
    Nome += '.';
    Nome += Extensao;
    return Nome;
}
