/*
 * Checks the parameter list handed to queries and the single parameters it owns. CreateParam
 * appends a parameter with its data type, name and direction and returns a reference to the stored
 * object, which Items and FindParam later find by position or name. The value starts null and
 * takes the type of whichever setter was last used, and the readers convert from that. Conversion
 * errors therefore appear when a value is read, not when it is assigned.
 */
#include "platform/TParams.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/Auxiliares.h"

namespace {

TEST(TParams, CriaEDevolveOParametro)
{
    TParams Params;
    EXPECT_EQ(Params.Count(), 0);
    TParam& Empresa = Params.CreateParam(ftInteger, "pCodigoEmpresa", ptInput);
    EXPECT_EQ(Empresa.Name(), "pCodigoEmpresa");
    EXPECT_EQ(Empresa.DataType(), ftInteger);
    EXPECT_EQ(Empresa.ParamType(), ptInput);
    EXPECT_TRUE(Empresa.Value().EhNulo());
    EXPECT_EQ(Empresa.AsInteger(), 0);
    EXPECT_EQ(Empresa.AsString(), "");
    EXPECT_EQ(Params.Count(), 1);
    // Addresses are compared, not contents: the reference from CreateParam has to be the list's
    // own element, so that values set through it reach the list.
    EXPECT_EQ(&Params.Items(0), &Empresa);
}

TEST(TParams, ParametrosGuardamLugarEOrdem)
{
    TParams Params;
    TParam& Primeiro = Params.CreateParam(ftInteger, "pCodigoEmpresa", ptInput);
    Primeiro.AsInteger(7);
    // Enough further parameters to make the list grow, which must not move the first one.
    for (int I = 0; I < 40; ++I) {
        Params.CreateParam(ftString, "p" + IntToStr(I), ptInput);
    }
    EXPECT_EQ(&Params.Items(0), &Primeiro);
    EXPECT_EQ(Primeiro.AsInteger(), 7);
    // pCodigoEmpresa holds position 0, so the loop's names sit one place later: "p4" at 5 and
    // "p39" at 40.
    EXPECT_EQ(Params.Items(5).Name(), "p4");
    const TParams& SoLeitura = Params;
    EXPECT_EQ(SoLeitura.Items(40).Name(), "p39");
}

TEST(TParams, PosicaoForaDaListaFalha)
{
    TParams Params;
    EXPECT_EQ(MensagemDaFalha([&] { Params.Items(0); }), "Não há parâmetro na posição 0; a lista tem 0 parâmetro(s).");
    for (const char* Nome : {"pCodigoEmpresa", "pCodigoFuncContr", "pParentesco", "pSexo"}) {
        Params.CreateParam(ftInteger, Nome, ptInput);
    }
    EXPECT_EQ(MensagemDaFalha([&] { Params.Items(4); }), "Não há parâmetro na posição 4; a lista tem 4 parâmetro(s).");
    // Reaches the const form of Items, which must check its bounds just as the other one does.
    const TParams& SoLeitura = Params;
    EXPECT_EQ(MensagemDaFalha([&] { SoLeitura.Items(-1); }),
              "Não há parâmetro na posição -1; a lista tem 4 parâmetro(s).");
}

TEST(TParams, FindParamPeloNome)
{
    TParams Params;
    Params.CreateParam(ftInteger, "pCodigoEmpresa", ptInput);
    const TParam& Sexo = Params.CreateParam(ftSmallint, "pSexo", ptInput);
    EXPECT_EQ(Params.FindParam("pSexo"), &Sexo);
    EXPECT_EQ(Params.FindParam("PSEXO"), &Sexo);
    // A missing name gives nullptr, where a wrong position in Items is a failure, so callers have
    // to test the pointer.
    EXPECT_EQ(Params.FindParam("pParentesco"), nullptr);
}

TEST(TParam, AtribuiELe)
{
    struct TCaso {
        const char* Descricao;
        // A plain function pointer is enough because the lambdas capture nothing; each receives
        // the parameter to change.
        void (*Atribuir)(TParam&);
        Variant::TTipo Tipo;
        const char* Texto;
        std::int32_t Inteiro;
    };
    const std::vector<TCaso> Casos = {
        {"inteiro", [](TParam& P) { P.AsInteger(1501); }, Variant::TTipo::Inteiro, "1501", 1501},
        {"inteiro negativo", [](TParam& P) { P.AsInteger(-2147483647 - 1); }, Variant::TTipo::Inteiro, "-2147483648",
         -2147483647 - 1},
        {"inteiro curto", [](TParam& P) { P.AsSmallInt(2); }, Variant::TTipo::Inteiro, "2", 2},
        {"inteiro curto mínimo", [](TParam& P) { P.AsSmallInt(-32768); }, Variant::TTipo::Inteiro, "-32768", -32768},
        {"texto", [](TParam& P) { P.AsString("03"); }, Variant::TTipo::Texto, "03", 3},
        {"texto trocado por inteiro",
         [](TParam& P) {
             P.AsString("abc");
             P.AsInteger(9);
         },
         Variant::TTipo::Inteiro, "9", 9},
    };
    for (const TCaso& C : Casos) {
        // Declared ftInteger in every case, yet AsString("03") leaves a value of type Texto. The
        // declared type does not convert what is assigned, so the leading zero survives and
        // AsInteger still reads 3.
        TParam Param(ftInteger, "pX", ptInput);
        C.Atribuir(Param);
        EXPECT_EQ(Param.Value().Tipo(), C.Tipo) << C.Descricao;
        EXPECT_EQ(Param.AsString(), C.Texto) << C.Descricao;
        EXPECT_EQ(Param.AsInteger(), C.Inteiro) << C.Descricao;
    }
}

TEST(TParam, TextoQueNaoEInteiroFalhaAoLerInteiro)
{
    TParam Parentesco(ftString, "pParentesco", ptInput);
    // The last text is one above the 32-bit maximum. An empty text fails too, unlike a null value,
    // which reads as 0.
    for (const char* Texto : {"abc", "", "3,5", "2147483648"}) {
        Parentesco.AsString(Texto);
        // The text is stored and read back unchanged before the integer read fails.
        EXPECT_EQ(Parentesco.AsString(), Texto);
        EXPECT_EQ(MensagemDaFalha([&] { Parentesco.AsInteger(); }),
                  std::string("O valor '") + Texto + "' do parâmetro 'pParentesco' não é um inteiro válido.");
    }
}

}  // namespace
