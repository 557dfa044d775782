// The judicial pension percentage: the lookup of PensaoJud handed to the host, and the text of pPercValor.
#include <gtest/gtest.h>

#include "tests/recibo/ApoioPassos.h"

namespace {

using namespace apoio;

// Builds the exact text the host's call log holds for one lookup: the operation, then its
// arguments parted by "|". The two blanks before TipoPgto belong to the expected text, and the
// last parenthesis closes the logged call, not the condition.
std::string Consulta(const std::string& CodigoEmpresa, const std::string& CodigoFuncContr)
{
    return "PegarValorCampo(PensaoJud|sum(PercValor) PercValor| CodigoEmpresa = " + CodigoEmpresa +
           " and CodigoFuncContr = " + CodigoFuncContr + " and  TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1')";
}

// pPercValor as each printed copy showed it, at section 11 (set just before it) and at section 12.
TTextos PercentuaisNaSecao(const THostRoteirizado& Host, std::int32_t Secao)
{
    // One entry for each printing of the section, in print order, so two contracts of two copies
    // give four entries, with the copies of a contract side by side.
    TTextos Textos;
    for (const TParametros& Parametros : Host.ParametrosNaSecao(Secao)) {
        Textos.push_back(Valor(Parametros, "pPercValor"));
    }
    return Textos;
}

TEST(PensaoJudicialTest, CondicaoComOsCodigosDoContrato)
{
    struct TCaso {
        std::int32_t CodigoEmpresa;
        std::int32_t CodigoFuncContr;
        std::string Complementar;  // takes no part
        std::string Esperado;
    };
    // The codes must appear as plain signed integers, without padding, and 0 is looked up like any
    // other code. The last case takes both ends of the 32-bit range; its minimum is written as a
    // subtraction because 2147483648 alone does not fit a 32-bit int.
    const TCaso Casos[] = {
        {7, 1501, "", Consulta("7", "1501")},
        {7, 1501, "X", Consulta("7", "1501")},
        {-7, -1501, "", Consulta("-7", "-1501")},
        {0, 0, "", Consulta("0", "0")},
        {2147483647, -2147483647 - 1, "", Consulta("2147483647", "-2147483648")},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Esperado);
        THostRoteirizado Host;
        Host.DefinirLinhas({{.CodigoEmpresa = Caso.CodigoEmpresa,
                             .CodigoFuncContr = Caso.CodigoFuncContr,
                             .Complementar = Caso.Complementar}});
        Imprimir(Host);
        // A list of exactly one entry also checks that a single copy makes a single lookup.
        EXPECT_EQ(Host.Sequencia({"PegarValorCampo"}), (TTextos{Caso.Esperado}));
    }
}

TEST(PensaoJudicialTest, UmaConsultaPorCopiaComOsCodigosDoContratoImpresso)
{
    THostRoteirizado Host;
    Host.DefinirParametro("pCopias", "2");
    // The first two rows share a key and form one receipt, so there are two contracts of two
    // copies: four lookups, not six.
    Host.DefinirLinhas({{.CodigoEmpresa = 7, .CodigoFuncContr = 1501},
                        {.CodigoEmpresa = 7, .CodigoFuncContr = 1501},
                        {.CodigoEmpresa = 8, .CodigoFuncContr = 20}});
    Imprimir(Host);
    // When the first contract prints, the key of the next has already been read, so a lookup made
    // with the newer key would show here as code 20 in the first pair.
    EXPECT_EQ(Host.Sequencia({"PegarValorCampo"}),
              (TTextos{Consulta("7", "1501"), Consulta("7", "1501"), Consulta("8", "20"), Consulta("8", "20")}));
}

TEST(PensaoJudicialTest, TextoDoPercentual)
{
    struct TCaso {
        const char* Nome;
        Variant Soma;
        std::string Texto;
    };
    // A positive sum gets four decimals, rounded, at least two integer digits and thousands
    // separators. The sign is judged before the rounding: 0.00004 still prints "00,0000", while 0,
    // negative, null and empty sums give an empty text.
    const TCaso Casos[] = {
        {"30", 30, "30,0000"},
        {"5", 5.0, "05,0000"},
        {"0.5", 0.5, "00,5000"},
        {"12.345678", 12.345678, "12,3457"},
        {"1234.5", 1234.5, "1.234,5000"},
        {"20 + 10.5", 20 + 10.5, "30,5000"},
        {"1234567.25", 1234567.25, "1.234.567,2500"},
        {"0.00004", 0.00004, "00,0000"},
        {"0.00005", 0.00005, "00,0001"},
        {"0", 0, ""},
        {"0.0", 0.0, ""},
        {"-10", -10.0, ""},
        {"nulo", Variant::Nulo(), ""},
        {"vazio", Variant(), ""},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        THostRoteirizado Host;
        Host.DefinirPensao(1, 1, Caso.Soma);
        // The row must carry the same company and contract as the pension defined above, or the
        // lookup would not concern it.
        Host.DefinirLinhas({{.CodigoEmpresa = 1, .CodigoFuncContr = 1}});
        Imprimir(Host);
        EXPECT_EQ(PercentuaisNaSecao(Host, 11), (TTextos{Caso.Texto}));
        // Section 12 prints after the field output, so this checks that the fields leave the
        // percentage as it was.
        EXPECT_EQ(PercentuaisNaSecao(Host, 12), (TTextos{Caso.Texto}));
    }
}

TEST(PensaoJudicialTest, SeparadoresDoMomento)
{
    // The decimal separator comes first, then the thousands one. The object needs a name: an
    // unnamed temporary would be destroyed before Imprimir runs.
    const TFormatoNumerosTemporario Formato({'.', ','});
    THostRoteirizado Host;
    Host.DefinirPensao(1, 1, 1234.5);
    Host.DefinirPensao(1, 2, 0.5);
    Host.DefinirLinhas({{.CodigoEmpresa = 1, .CodigoFuncContr = 1}, {.CodigoEmpresa = 1, .CodigoFuncContr = 2}});
    Imprimir(Host);
    EXPECT_EQ(PercentuaisNaSecao(Host, 12), (TTextos{"1,234.5000", "00.5000"}));
}

TEST(PensaoJudicialTest, CadaReciboComAPensaoDoSeuContrato)
{
    // Contract 11 has no pension defined. Lying between two that have one, it shows whether the 30
    // of contract 10 is left over on the next receipt.
    THostRoteirizado Host;
    Host.DefinirParametro("pCopias", "2");
    Host.DefinirPensao(1, 10, 30);
    Host.DefinirPensao(1, 12, 12.5);
    Host.DefinirLinhas({{.CodigoEmpresa = 1, .CodigoFuncContr = 10},
                        {.CodigoEmpresa = 1, .CodigoFuncContr = 11},
                        {.CodigoEmpresa = 1, .CodigoFuncContr = 12}});
    Imprimir(Host);
    const TTextos Esperado = {"30,0000", "30,0000", "", "", "12,5000", "12,5000"};
    EXPECT_EQ(PercentuaisNaSecao(Host, 11), Esperado);
    EXPECT_EQ(PercentuaisNaSecao(Host, 12), Esperado);
}

}  // namespace
