/*
 * Compares, trims, measures and pads texts byte by byte, without consulting the locale.
 * AlinharTexto relies on ContarCaracteresUtf8 for its width, so accented letters do not shift
 * columns.
 */
#include "platform/Texto.h"

#include <algorithm>

namespace {

// Not std::tolower: its answer depends on the locale, and names must compare the same everywhere.
char MinusculaAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

}  // namespace

bool IgualIgnorandoCaixa(std::string_view A, std::string_view B)
{
    // The sizes are compared first because std::equal reads as many bytes from B as A has.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
                                              [](char X, char Y) { return MinusculaAscii(X) == MinusculaAscii(Y); });
}

bool CaractereBranco(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v'; }

bool TextoEmBranco(std::string_view Texto) { return std::all_of(Texto.begin(), Texto.end(), CaractereBranco); }

// The result views the caller's bytes, so it must not outlive them.
std::string_view SemBrancosNasPontas(std::string_view Texto)
{
    while (!Texto.empty() && CaractereBranco(Texto.front())) {
        Texto.remove_prefix(1);
    }
    while (!Texto.empty() && CaractereBranco(Texto.back())) {
        Texto.remove_suffix(1);
    }
    return Texto;
}

std::size_t ContarCaracteresUtf8(std::string_view Texto)
{
    // Continuation bytes have the form 10xxxxxx: "é" is C3 A9, and A9 & C0 = 80 is skipped,
    // leaving one character.
    return static_cast<std::size_t>(std::count_if(
        Texto.begin(), Texto.end(), [](char C) { return (static_cast<unsigned char>(C) & 0xC0U) != 0x80U; }));
}

std::string AlinharTexto(std::string Texto, std::size_t Largura, TAlinhamentoTexto Alinhamento)
{
    const std::size_t Atual = ContarCaracteresUtf8(Texto);
    if (Alinhamento == TAlinhamentoTexto::Nenhum || Atual >= Largura) {
        return Texto;
    }
    const std::size_t Falta = Largura - Atual;
    switch (Alinhamento) {
    case TAlinhamentoTexto::Esquerda: Texto.append(Falta, ' '); break;
    case TAlinhamentoTexto::Direita: Texto.insert(0, Falta, ' '); break;
    case TAlinhamentoTexto::Centro:
        // With 5 spaces missing, 2 go before the text and 3 after.
        Texto.insert(0, Falta / 2, ' ');
        Texto.append(Falta - Falta / 2, ' ');
        break;
    case TAlinhamentoTexto::Nenhum: break;
    }
    return Texto;
}
