/*
 * Checks how a TContagemVias numbers the printed copies of a contract and marks the complementary
 * ones, alone and through the text writer. The counter is asked once per section with the data set
 * on the current row, and told when each page ends; the copy number moves on at that page end, not
 * between sections. A change of company, employee or complementary flag starts again at 1. The
 * last tests cover the template side: the markers that show both texts, and the refusal of an
 * unknown one.
 */
#include "refhost/leiaute/Vias.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "Apoio.h"
#include "refhost/escrita/EscritorTexto.h"
#include "refhost/leiaute/Modelo.h"
#include "tests/suporte/TDataSetMemoria.h"

namespace {

// Four contracts: a termination, its complementary one, another employee, the same employee number elsewhere.
TDataSetMemoria Contratos()
{
    return TDataSetMemoria({{"CodigoEmpresa", TTipoCampo::Inteiro},
                            {"CodigoFuncContr", TTipoCampo::Inteiro},
                            {"Complementar", TTipoCampo::Texto}},
                           {{Variant(1), Variant(10), Variant("")},
                            {Variant(1), Variant(10), Variant("S")},
                            {Variant(1), Variant(11), Variant("")},
                            {Variant(2), Variant(10), Variant("")}});
}

struct TCasoVias {
    const char* Descricao;
    std::vector<int> Copias;  // copies printed of each row's contract, in row order
    std::vector<std::string> Esperado;
};

// GoogleTest finds this by argument-dependent lookup and names the case in a failure by its
// description instead of dumping bytes.
void PrintTo(const TCasoVias& Caso, std::ostream* Saida) { *Saida << Caso.Descricao; }

class Vias : public ::testing::TestWithParam<TCasoVias> {};

// The plug-in's order: sections 8 to 13 of each copy, then its page end.
TEST_P(Vias, ContaAsCopiasDeCadaContrato)
{
    TDataSetMemoria DataSet = Contratos();
    TContagemVias Contagem;
    std::vector<std::string> Obtido;
    DataSet.First();
    // Copias may be shorter than the data set: DezCopias has one entry, so only the first row is
    // printed. It must not be longer, since each entry moves one row on.
    for (const int Copias : GetParam().Copias) {
        for (int Copia = 0; Copia < Copias; ++Copia) {
            std::string Pagina;
            for (int Secao = 8; Secao <= 13; ++Secao) {
                const TVia& Via = Contagem.Secao(DataSet);
                // Section 8 sets the page's text and sections 9 to 13 must repeat it. A difference
                // is written into the text itself, so the final comparison fails and shows the
                // section where it changed.
                if (Secao == 8) {
                    Pagina = Via.Texto() + (Via.Complementar ? " " + Via.TextoComplementar() : "");
                } else if (Via.Texto() + (Via.Complementar ? " " + Via.TextoComplementar() : "") != Pagina) {
                    Pagina += " (mudou na seção " + std::to_string(Secao) + ")";
                }
            }
            Contagem.FimPagina();
            Obtido.push_back(Pagina);
        }
        DataSet.Next();
    }
    EXPECT_EQ(Obtido, GetParam().Esperado);
}

// These run under the suite name Casos/Vias, so they don't clash with the plain TEST(Vias, ...)
// cases below.
INSTANTIATE_TEST_SUITE_P(Casos, Vias,
                         ::testing::Values(TCasoVias{"UmaCopiaCada",
                                                     {1, 1, 1, 1},
                                                     {"1ª via", "1ª via RESCISÃO COMPLEMENTAR", "1ª via", "1ª via"}},
                                           TCasoVias{"DuasCopias",
                                                     {2, 2, 2, 2},
                                                     {"1ª via", "2ª via", "1ª via RESCISÃO COMPLEMENTAR",
                                                      "2ª via RESCISÃO COMPLEMENTAR", "1ª via", "2ª via", "1ª via",
                                                      "2ª via"}},
                                           TCasoVias{"DezCopias",
                                                     {10},
                                                     {"1ª via", "2ª via", "3ª via", "4ª via", "5ª via", "6ª via",
                                                      "7ª via", "8ª via", "9ª via", "10ª via"}}),
                         [](const auto& Caso) { return std::string(Caso.param.Descricao); });

TEST(Vias, AntesDaPrimeiraPaginaNaoHaVia)
{
    const TContagemVias Contagem;
    EXPECT_EQ(Contagem.Atual().Texto(), "");
    EXPECT_EQ(Contagem.Atual().TextoComplementar(), "");
}

TEST(Vias, ConsultaSemAsColunasDoContratoEUmContratoSo)
{
    // With no contract columns, rows "a" and "b" count as the same contract: the second row
    // continues at 2 instead of restarting at 1.
    TDataSetMemoria DataSet({{"Nome", TTipoCampo::Texto}}, {{Variant("a")}, {Variant("b")}});
    TContagemVias Contagem;
    EXPECT_EQ(Contagem.Secao(DataSet).Numero, 1);
    Contagem.FimPagina();
    DataSet.Next();
    EXPECT_EQ(Contagem.Secao(DataSet).Numero, 2);
}

// The text template shows the copy and the complementary mark through its own markers.
TEST(Vias, ModeloDeTextoMostraViaEComplementar)
{
    // The width counts characters, not UTF-8 bytes: "RESCISÃO COMPLEMENTAR" has 21 characters but
    // 22 bytes, so it gets one space of padding, plus the literal one after TERMO. With no mark,
    // the 22 columns stay blank and the copy number keeps its place.
    const TModelo Modelo = TModelo::DeTexto("[secao 8]\nTERMO {r:complementar:>22} {r:via}\n", "vias.modelo");
    TDataSetMemoria DataSet = Contratos();
    std::ostringstream Saida;
    const auto Escritor = CriarEscritor("texto", Modelo, Saida);
    TRoteiro Roteiro(*Escritor, DataSet);
    Roteiro.Copia("", "1,00");
    Roteiro.Copia("", "1,00");
    DataSet.Next();
    Roteiro.Copia("", "1,00");
    Escritor->Concluido(Roteiro.Resumo);
    // A form feed separates pages, so none follows the last one.
    EXPECT_EQ(Saida.str(),
              "TERMO                        1ª via\n\f"
              "TERMO                        2ª via\n\f"
              "TERMO  RESCISÃO COMPLEMENTAR 1ª via\n");
}

TEST(Vias, MarcadorDeReciboDesconhecidoRecusado)
{
    try {
        TModelo::DeTexto("[secao 8]\n{r:copia}\n", "vias.modelo");
        FAIL() << "aceitou {r:copia}";
    } catch (const Exception& Falha) {
        // The marker stands on the template's second line, and the message must say so.
        EXPECT_THAT(Falha.Message(), ::testing::StartsWith("modelo 'vias.modelo', linha 2: "));
    }
}

}  // namespace
