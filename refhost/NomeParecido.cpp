/*
 * Measures how many edits separate a name from each candidate and keeps the nearest one within a
 * limit. The limit comes from the name's length, and it also rules out candidates by size alone
 * before the costlier table is filled. Nothing is kept between calls.
 */
#include "refhost/NomeParecido.h"

#include <algorithm>
#include <cstddef>

namespace {

// Folds ASCII letters only, whatever the locale; the bytes of an accented letter are compared as
// they stand.
char Minuscula(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// Edits from A to B, case aside, a swap of two neighbours counting as one (a typist's usual slip).
std::size_t Distancia(std::string_view A, std::string_view B)
{
    const std::size_t Largura = B.size() + 1;
    std::vector<std::size_t> Linhas((A.size() + 1) * Largura);
    const auto D = [&](std::size_t I, std::size_t J) -> std::size_t& { return Linhas[I * Largura + J]; };
    for (std::size_t I = 0; I <= A.size(); ++I) {
        D(I, 0) = I;
    }
    for (std::size_t J = 0; J <= B.size(); ++J) {
        D(0, J) = J;
    }
    for (std::size_t I = 1; I <= A.size(); ++I) {
        for (std::size_t J = 1; J <= B.size(); ++J) {
            const std::size_t Troca = Minuscula(A[I - 1]) == Minuscula(B[J - 1]) ? 0 : 1;
            D(I, J) = std::min({D(I - 1, J) + 1, D(I, J - 1) + 1, D(I - 1, J - 1) + Troca});
            // For "abcd" and "abdc" the last cell takes D(2, 2) + 1 = 1, where two changes would
            // have cost 2.
            if (I > 1 && J > 1 && Minuscula(A[I - 1]) == Minuscula(B[J - 2]) &&
                Minuscula(A[I - 2]) == Minuscula(B[J - 1])) {
                D(I, J) = std::min(D(I, J), D(I - 2, J - 2) + 1);
            }
        }
    }
    return D(A.size(), B.size());
}

}  // namespace

std::optional<std::string> NomeParecido(std::string_view Nome, const std::vector<std::string>& Conhecidos)
{
    if (std::find(Conhecidos.begin(), Conhecidos.end(), Nome) != Conhecidos.end()) {
        return std::nullopt;
    }
    // A name far longer than any known one is no slip of the finger, and would cost its length squared.
    constexpr std::size_t TamanhoMaximo = 64;
    if (Nome.size() > TamanhoMaximo) {
        return std::nullopt;
    }
    const std::size_t Limite = Nome.size() > 6 ? 2 : 1;
    std::optional<std::string> Melhor;
    std::size_t MenorDistancia = Limite + 1;
    for (const std::string& Conhecido : Conhecidos) {
        // The lengths' difference is the least the distance can be, so such a candidate gets a
        // value that cannot win. Adding Limite, not subtracting the sizes, keeps the unsigned
        // arithmetic from wrapping.
        const std::size_t Diferenca = Conhecido.size() > Nome.size() + Limite || Nome.size() > Conhecido.size() + Limite
                                          ? Limite + 1
                                          : Distancia(Nome, Conhecido);
        if (Diferenca < MenorDistancia) {
            MenorDistancia = Diferenca;
            Melhor = Conhecido;
        }
    }
    return Melhor;
}
