/*
 * Checks a list of named texts that is kept in name order and searched by exact name. The two
 * helpers read it by different routes, iteration and Procurar, so the tests can tell whether the
 * list and its index still agree after a change, a copy or a move.
 */
#include "refhost/leiaute/ValoresParametros.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, std::string>> EmOrdem(const TValoresParametros& Valores)
{
    return {Valores.begin(), Valores.end()};
}

// Procurar returns null for an unknown name, which is turned into a marker text here so that a
// failed lookup can be compared like any other result.
std::string TextoDe(const TValoresParametros& Valores, const std::string& Nome)
{
    const std::string* Texto = Valores.Procurar(Nome);
    return Texto != nullptr ? *Texto : "(nenhum)";
}

TEST(ValoresParametros, DefinirMudaOuAcrescentaEmOrdemDeNome)
{
    // Given out of order on purpose. Uppercase sorts before lowercase, so C0 and C1 come ahead of
    // pCopias.
    TValoresParametros Valores(TValoresParametros::TOrdenados{{"pCopias", "1"}, {"C1", "x"}});
    Valores.Definir("C1", "y");
    Valores.Definir("C0", "z");
    EXPECT_EQ(EmOrdem(Valores),
              (std::vector<std::pair<std::string, std::string>>{{"C0", "z"}, {"C1", "y"}, {"pCopias", "1"}}));
    EXPECT_EQ(TextoDe(Valores, "C0"), "z");
    EXPECT_EQ(TextoDe(Valores, "c0"), "(nenhum)");  // the name exactly; case is the callers' business
    EXPECT_EQ(TextoDe(Valores, "C2"), "(nenhum)");
}

// The index points into the list it sits beside: a copy must find its own texts, never the original's.
TEST(ValoresParametros, CopiaTemOSeuProprioIndice)
{
    TValoresParametros Original(TValoresParametros::TOrdenados{{"C0", "antes"}});
    TValoresParametros Copia(Original);
    TValoresParametros Atribuida;
    Atribuida = Original;
    Original.Definir("C0", "depois");
    for (TValoresParametros* Outro : {&Copia, &Atribuida}) {
        EXPECT_EQ(TextoDe(*Outro, "C0"), "antes");
        Outro->Definir("C0", "outro");
        EXPECT_EQ(EmOrdem(*Outro).front().second, "outro");
    }
    EXPECT_EQ(TextoDe(Original, "C0"), "depois");

    // Writing after the move shows that the index followed the list: lookup and iteration must
    // both see the new text.
    TValoresParametros Movida(std::move(Copia));
    Movida.Definir("C0", "movida");
    EXPECT_EQ(TextoDe(Movida, "C0"), "movida");
    EXPECT_EQ(EmOrdem(Movida).front().second, "movida");
}

}  // namespace
