// The report parameters as the main query receives them: each case is the text given with --param and the type
// and value the query is bound with.
#include "refhost/ParametrosRelatorio.h"

#include <gtest/gtest.h>

namespace {

// Passes one parameter at a time through ParametrosParaConsulta and checks the name, type and text
// of the single TParam that results. Each row pairs a text with the Variant type expected for it.
// Whatever the type, the value must read back exactly as it was typed.
struct TCasoTipo {
    const char* Nome;
    std::string Texto;
    Variant::TTipo Tipo;
};

class ParametroDaConsulta : public ::testing::TestWithParam<TCasoTipo> {};

TEST_P(ParametroDaConsulta, InteiroEscritoSimplesOuTexto)
{
    const auto Params = ParametrosParaConsulta({{"pValor", GetParam().Texto}});
    // An assertion that stops the test, since Items(0) below needs an element to exist.
    ASSERT_EQ(Params->Count(), 1);
    const TParam& Param = Params->Items(0);
    EXPECT_EQ(Param.Name(), "pValor");
    EXPECT_EQ(Param.Value().Tipo(), GetParam().Tipo);
    EXPECT_EQ(Param.Value().TextoSimples(), GetParam().Texto);
}

// A text becomes an integer only if writing that integer gives the same text again: "007", "-0"
// and "+5" would come back as 7, 0 and 5, so they stay text. 2147483647 is the largest signed
// 32-bit value; one more is kept as text instead of overflowing.
INSTANTIATE_TEST_SUITE_P(Casos, ParametroDaConsulta,
                         ::testing::Values(TCasoTipo{"Inteiro", "7", Variant::TTipo::Inteiro},
                                           TCasoTipo{"Zero", "0", Variant::TTipo::Inteiro},
                                           TCasoTipo{"Negativo", "-15", Variant::TTipo::Inteiro},
                                           TCasoTipo{"MaiorDe32Bits", "2147483647", Variant::TTipo::Inteiro},
                                           TCasoTipo{"AlemDe32Bits", "2147483648", Variant::TTipo::Texto},
                                           TCasoTipo{"ZerosAEsquerda", "007", Variant::TTipo::Texto},
                                           TCasoTipo{"MenosZero", "-0", Variant::TTipo::Texto},
                                           TCasoTipo{"ComSinalDeMais", "+5", Variant::TTipo::Texto},
                                           TCasoTipo{"Decimal", "1.5", Variant::TTipo::Texto},
                                           TCasoTipo{"Data", "2024-03-01", Variant::TTipo::Texto},
                                           TCasoTipo{"ComBranco", " 7", Variant::TTipo::Texto},
                                           TCasoTipo{"Vazio", "", Variant::TTipo::Texto},
                                           TCasoTipo{"SoSinal", "-", Variant::TTipo::Texto}),
                         [](const auto& Info) { return std::string(Info.param.Nome); });

}  // namespace
