/*
 * Exercises the data set and field reading contract through TDataSetMemoria, an in-memory data set
 * built from a column list and rows of Variant. Moving the data set with Next, Prior and First
 * changes what its fields return, since a TField reads whichever row is current. The TField tests
 * each wrap a single value in a one-column set "X" and check either the converted result or the
 * exact failure text that MensagemDaFalha captures. The last group covers what the TDataSetMemoria
 * constructor accepts or refuses, and the borrowed access to a value of the current row.
 */
#include "platform/TDataSet.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/Auxiliares.h"
#include "tests/suporte/TDataSetMemoria.h"

namespace {

using enum TTipoCampo;

// Three events of one contract, the last with its amount missing.
TDataSetMemoria TresLinhas()
{
    // Several tests rely on this layout: Nome at index 2, four columns in all, and codes 10, 20
    // and 30 by row. The integer 2 in the Real column and the integer 45443 in the Data column
    // must stay integers here, because InteiroNumaColunaRealLeComoReal checks that they read back
    // as reals.
    return TDataSetMemoria({{"Codigo", Inteiro}, {"Valor", Real}, {"Nome", Texto}, {"DATARESC", Data}},
                           {{Variant(10), Variant(1.5), Variant("um"), Variant(45443)},
                            {Variant(20), Variant(2), Variant("dois"), Variant(45444.5)},
                            {Variant(30), Variant::Nulo(), Variant("três"), Variant::Nulo()}});
}

// A data set of one column "X" with one row holding Valor.
TDataSetMemoria UmValor(Variant Valor, TTipoCampo Tipo) { return TDataSetMemoria({{"X", Tipo}}, {{std::move(Valor)}}); }

// Eof is raised by a Next that finds no further row, not by arriving at the last one. Two calls of
// Next lead to row 3 with Eof false; the third leaves RecNo at 3 and turns Eof true.
TEST(TDataSet, PercorreAsLinhas)
{
    TDataSetMemoria Dados = TresLinhas();
    // Taken once, before any move, and used in the whole test, so the field has to follow the
    // cursor rather than keep the value 10 it first saw.
    const TField Codigo = Dados.FieldByName("Codigo");
    EXPECT_EQ(Dados.RecordCount(), 3);
    EXPECT_FALSE(Dados.IsEmpty());
    EXPECT_FALSE(Dados.Eof());
    EXPECT_EQ(Dados.RecNo(), 1);
    EXPECT_EQ(Codigo.AsInteger(), 10);

    Dados.Next();
    EXPECT_EQ(Dados.RecNo(), 2);
    EXPECT_EQ(Codigo.AsInteger(), 20);  // a field reads at the current row
    Dados.Next();
    EXPECT_EQ(Dados.RecNo(), 3);
    EXPECT_FALSE(Dados.Eof());

    Dados.Next();  // past the last row: end of data, still on the last row
    EXPECT_TRUE(Dados.Eof());
    EXPECT_EQ(Dados.RecNo(), 3);
    EXPECT_EQ(Codigo.AsInteger(), 30);
    Dados.Next();
    EXPECT_TRUE(Dados.Eof());
    EXPECT_EQ(Dados.RecNo(), 3);

    // At end of data the cursor still stands on row 3, so Prior both clears Eof and goes to row 2;
    // it does not spend the step on returning to row 3.
    Dados.Prior();
    EXPECT_FALSE(Dados.Eof());
    EXPECT_EQ(Dados.RecNo(), 2);
    Dados.Prior();
    Dados.Prior();  // on the first row: stays there
    EXPECT_EQ(Dados.RecNo(), 1);
    EXPECT_EQ(Codigo.AsInteger(), 10);

    // From row 1 these reach rows 2 and 3 and then end of data, which gives First a raised Eof to
    // clear.
    Dados.Next();
    Dados.Next();
    Dados.Next();
    Dados.First();
    EXPECT_FALSE(Dados.Eof());
    EXPECT_EQ(Dados.RecNo(), 1);
}

TEST(TDataSet, VazioTemCamposQueLeemNulo)
{
    // Columns without rows: the fields exist and can be looked up, but there is no current row, so
    // RecNo is 0 and Eof is true from the start.
    TDataSetMemoria Dados({{"Codigo", Inteiro}, {"Nome", Texto}}, {});
    EXPECT_TRUE(Dados.IsEmpty());
    EXPECT_EQ(Dados.RecordCount(), 0);
    EXPECT_EQ(Dados.RecNo(), 0);
    EXPECT_TRUE(Dados.Eof());
    // On a filled set First clears Eof; with no rows it must leave it true, or a loop that runs
    // until Eof would enter its body once.
    Dados.First();
    EXPECT_TRUE(Dados.Eof());
    Dados.Next();
    Dados.Prior();
    EXPECT_TRUE(Dados.Eof());
    EXPECT_EQ(Dados.RecNo(), 0);

    EXPECT_EQ(Dados.FieldCount(), 2);
    // The value itself is null, and each typed read turns that null into its neutral result: 0,
    // 0.0, an empty text or date 0.
    EXPECT_TRUE(Dados.FieldByName("Codigo").Value().EhNulo());
    EXPECT_EQ(Dados.FieldByName("Codigo").AsInteger(), 0);
    EXPECT_EQ(Dados.FieldByName("Codigo").AsFloat(), 0);
    EXPECT_EQ(Dados.Fields(1).AsString(), "");
    EXPECT_EQ(Dados.Fields(1).AsDateTime(), 0);
}

TEST(TDataSet, CampoPorNomeOuPosicao)
{
    const TDataSetMemoria Dados = TresLinhas();
    EXPECT_EQ(Dados.FieldByName("Nome").Index(), 2);
    EXPECT_EQ(Dados.FieldByName("Nome").AsString(), "um");
    EXPECT_EQ(Dados.FieldByName("dataresc").FieldName(), "DATARESC");  // names ignore case, as in the database
    EXPECT_EQ(Dados.Fields(1).FieldName(), "Valor");
    EXPECT_EQ(Dados.Fields(1).AsFloat(), 1.5);
    // IndiceCampo answers an unknown name with -1, while FieldByName fails on it, so a caller can
    // test for a column without handling a failure.
    EXPECT_EQ(Dados.IndiceCampo("Inexistente"), -1);
}

TEST(TDataSet, CampoQueNaoExisteFalha)
{
    const TDataSetMemoria Dados = TresLinhas();
    EXPECT_EQ(MensagemDaFalha([&] { Dados.FieldByName("DiasSaldoSalario"); }),
              "Campo 'DiasSaldoSalario' não encontrado.");
    EXPECT_EQ(MensagemDaFalha([&] { Dados.FieldByName(""); }), "Campo '' não encontrado.");
    // Positions count from 0, so with four columns 3 is the last valid one and 4 the first
    // refused.
    EXPECT_EQ(MensagemDaFalha([&] { Dados.Fields(4); }),
              "Não há campo na posição 4; o conjunto de dados tem 4 campo(s).");
    EXPECT_EQ(MensagemDaFalha([&] { Dados.Fields(-1); }),
              "Não há campo na posição -1; o conjunto de dados tem 4 campo(s).");
}

// The expected read: a number, or the message of the failure.
struct TCasoLeitura {
    Variant Valor;
    TTipoCampo Tipo;
    // Not looked at when Falha is set; those cases just hold 0. A double holds every 32-bit
    // integer exactly, so the AsInteger cases can share this type without rounding.
    double Esperado;
    const char* Falha;  // nullptr when the read succeeds
};

// AsInteger gives a 32-bit result from any source whose value is whole and in range. Text "30,0"
// reads as 30 because its fraction is zero, while 2.5 fails instead of being rounded.
TEST(TField, AsInteger)
{
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int. One above the maximum, 2147483648, is refused both as a real and as text, and
    // 3000000000 is refused even from an Inteiro column, which can hold it.
    const std::vector<TCasoLeitura> Casos = {
        {Variant(30), Inteiro, 30, nullptr},
        {Variant(-2147483647 - 1), Inteiro, -2147483648.0, nullptr},
        {Variant::Nulo(), Inteiro, 0, nullptr},
        {Variant(30.0), Real, 30, nullptr},
        {Variant("42"), Texto, 42, nullptr},
        {Variant("-7"), Texto, -7, nullptr},
        {Variant("30,0"), Texto, 30, nullptr},
        {Variant(std::int64_t{3000000000}), Inteiro, 0, "O valor '3000000000' do campo 'X' não é um inteiro válido."},
        {Variant(2.5), Real, 0, "O valor '2,5' do campo 'X' não é um inteiro válido."},
        {Variant(2147483648.0), Real, 0, "O valor '2147483648' do campo 'X' não é um inteiro válido."},
        {Variant("abc"), Texto, 0, "O valor 'abc' do campo 'X' não é um inteiro válido."},
        {Variant(""), Texto, 0, "O valor '' do campo 'X' não é um inteiro válido."},
        {Variant("2,5"), Texto, 0, "O valor '2,5' do campo 'X' não é um inteiro válido."},
        {Variant("2147483648"), Texto, 0, "O valor '2147483648' do campo 'X' não é um inteiro válido."},
    };
    for (const TCasoLeitura& C : Casos) {
        const TDataSetMemoria Dados = UmValor(C.Valor, C.Tipo);
        const TField Campo = Dados.FieldByName("X");
        if (C.Falha == nullptr) {
            EXPECT_EQ(Campo.AsInteger(), C.Esperado) << C.Valor.TextoSimples();
        } else {
            EXPECT_EQ(MensagemDaFalha([&] { Campo.AsInteger(); }), C.Falha);
        }
    }
}

// Text is read with the decimal comma, so "2,5" gives 2.5 and "2.5" is an error rather than 25 or
// 2.5. The integer 3 reads as 3 from a Real and from an Inteiro column alike.
TEST(TField, AsFloat)
{
    const std::vector<TCasoLeitura> Casos = {
        {Variant(2.5), Real, 2.5, nullptr},
        {Variant(3), Real, 3, nullptr},
        {Variant(3), Inteiro, 3, nullptr},
        {Variant::Nulo(), Real, 0, nullptr},
        {Variant("2,5"), Texto, 2.5, nullptr},
        {Variant("abc"), Texto, 0, "O valor 'abc' do campo 'X' não é um número válido."},
        {Variant("2.5"), Texto, 0, "O valor '2.5' do campo 'X' não é um número válido."},
    };
    for (const TCasoLeitura& C : Casos) {
        const TDataSetMemoria Dados = UmValor(C.Valor, C.Tipo);
        const TField Campo = Dados.FieldByName("X");
        if (C.Falha == nullptr) {
            EXPECT_EQ(Campo.AsFloat(), C.Esperado) << C.Valor.TextoSimples();
        } else {
            EXPECT_EQ(MensagemDaFalha([&] { Campo.AsFloat(); }), C.Falha);
        }
    }
}

// Dates are day numbers with the time as a fraction: 2024-02-29 is 45351 and noon of that day
// 45351.5. Text has to be in ISO form and name a real day, so 2023-02-29 fails because 2023 is not
// a leap year.
TEST(TField, AsDateTime)
{
    const std::vector<TCasoLeitura> Casos = {
        {Variant(45351.0), Data, 45351, nullptr},
        {Variant(45351), Data, 45351, nullptr},
        {Variant::Nulo(), Data, 0, nullptr},
        {Variant("2024-02-29"), Texto, 45351, nullptr},
        {Variant("2024-02-29 12:00"), Texto, 45351.5, nullptr},
        {Variant("29/02/2024"), Texto, 0, "O valor '29/02/2024' do campo 'X' não é uma data válida (AAAA-MM-DD)."},
        {Variant("2023-02-29"), Texto, 0, "O valor '2023-02-29' do campo 'X' não é uma data válida (AAAA-MM-DD)."},
    };
    for (const TCasoLeitura& C : Casos) {
        const TDataSetMemoria Dados = UmValor(C.Valor, C.Tipo);
        const TField Campo = Dados.FieldByName("X");
        if (C.Falha == nullptr) {
            EXPECT_EQ(Campo.AsDateTime(), C.Esperado) << C.Valor.TextoSimples();
        } else {
            EXPECT_EQ(MensagemDaFalha([&] { Campo.AsDateTime(); }), C.Falha);
        }
    }
}

// A whole real is written without decimals, 9.0 as "9", and the separator is a comma. Null and the
// empty text both give "", so AsString alone cannot tell them apart.
TEST(TField, AsString)
{
    struct TCaso {
        Variant Valor;
        TTipoCampo Tipo;
        const char* Esperado;
    };
    const std::vector<TCaso> Casos = {
        {Variant(30), Inteiro, "30"},       {Variant(-2), Inteiro, "-2"}, {Variant(2.5), Real, "2,5"},
        {Variant(9.0), Real, "9"},          {Variant(9), Real, "9"},      {Variant::Nulo(), Texto, ""},
        {Variant("Maria"), Texto, "Maria"}, {Variant(""), Texto, ""},
    };
    for (const TCaso& C : Casos) {
        // The temporary data set lives until the end of this full expression, long enough for its
        // field to be read; a TField kept beyond it would outlive its data set.
        EXPECT_EQ(UmValor(C.Valor, C.Tipo).Fields(0).AsString(), C.Esperado);
    }
}

TEST(TDataSetMemoria, InteiroNumaColunaRealLeComoReal)
{
    const TDataSetMemoria Dados = TresLinhas();
    TDataSetMemoria Copia = TresLinhas();
    // Only this second set moves, to the row with 2 and 45444.5. Dados stays on the first row,
    // where the date was given as the integer 45443.
    Copia.Next();
    EXPECT_EQ(Copia.FieldByName("Valor").Value(), Variant(2.0));
    EXPECT_EQ(Copia.FieldByName("DATARESC").Value(), Variant(45444.5));
    EXPECT_EQ(Dados.FieldByName("DATARESC").Value(), Variant(45443.0));
    EXPECT_EQ(Dados.FieldByName("Codigo").Value(), Variant(10));
}

TEST(TDataSetMemoria, LinhasQueNaoServemAsColunasFalham)
{
    const std::vector<TColuna> Colunas = {{"Codigo", Inteiro}, {"Valor", Real}, {"Nome", Texto}, {"Quando", Data}};
    // A row that fits the four columns, including an integer in the Data column. Each case
    // replaces one value of it, so that value alone can cause the failure.
    const Variant Bom[] = {Variant(1), Variant(1.5), Variant("a"), Variant(45443)};
    struct TCaso {
        int Coluna;
        Variant Valor;
        const char* Mensagem;
    };
    // Widening is one way: an integer may enter a Real or Data column, but 2.5 may not enter an
    // Inteiro one, and text is never parsed into a number or date. The empty Variant() is refused
    // even in a text column, unlike Variant::Nulo(), which TresLinhas stores.
    const std::vector<TCaso> Casos = {
        {0, Variant("abc"), "A linha 2 tem na coluna 'Codigo' (Inteiro) o valor 'abc', que não é desse tipo."},
        {0, Variant(2.5), "A linha 2 tem na coluna 'Codigo' (Inteiro) o valor '2,5', que não é desse tipo."},
        {1, Variant("1,5"), "A linha 2 tem na coluna 'Valor' (Real) o valor '1,5', que não é desse tipo."},
        {2, Variant(7), "A linha 2 tem na coluna 'Nome' (Texto) o valor '7', que não é desse tipo."},
        {3, Variant("2024-05-31"),
         "A linha 2 tem na coluna 'Quando' (Data) o valor '2024-05-31', que não é desse tipo."},
        {2, Variant(), "A linha 2 tem na coluna 'Nome' (Texto) o valor '', que não é desse tipo."},
    };
    for (const TCaso& C : Casos) {
        TDataSetMemoria::TLinha Ruim(std::begin(Bom), std::end(Bom));
        Ruim[static_cast<std::size_t>(C.Coluna)] = C.Valor;
        const TDataSetMemoria::TLinha Certa(std::begin(Bom), std::end(Bom));
        // The bad row goes second, after a valid one, so the "linha 2" of the message shows that
        // rows are counted from 1.
        EXPECT_EQ(MensagemDaFalha([&] { TDataSetMemoria(Colunas, {Certa, Ruim}); }), C.Mensagem);
    }
}

TEST(TDataSetMemoria, LinhaComOutroNumeroDeValoresFalha)
{
    EXPECT_EQ(MensagemDaFalha([] {
                  TDataSetMemoria({{"A", Inteiro}, {"B", Texto}}, {{Variant(1), Variant("x")}, {Variant(2)}});
              }),
              "A linha 2 tem 1 valor(es) para 2 coluna(s).");
    EXPECT_EQ(MensagemDaFalha([] {
                  TDataSetMemoria({{"A", Inteiro}}, {{Variant(1), Variant(2)}});
              }),
              "A linha 1 tem 2 valor(es) para 1 coluna(s).");
}

TEST(TDataSetMemoria, ColunaRepetidaFalha)
{
    // Column names clash regardless of case, since a lookup by name ignores it too. The message
    // quotes the later spelling, and the check applies even with no rows.
    EXPECT_EQ(MensagemDaFalha([] {
                  TDataSetMemoria({{"Codigo", Inteiro}, {"CODIGO", Texto}}, {});
              }),
              "A coluna 'CODIGO' aparece mais de uma vez.");
}

TEST(TDataSetMemoria, EmprestaOValorDaLinhaAtual)
{
    TDataSetMemoria Dados = TresLinhas();
    // The pointer is used at once and asked for again after Next, because each call answers for
    // the row that is current at that moment.
    EXPECT_EQ(*Dados.ValorCampoEmprestado(2), Variant("um"));
    Dados.Next();
    EXPECT_EQ(*Dados.ValorCampoEmprestado(2), Variant("dois"));
    EXPECT_EQ(MensagemDaFalha([&] { Dados.ValorCampoEmprestado(4); }),
              "Não há campo na posição 4; o conjunto de dados tem 4 campo(s).");
    EXPECT_EQ(MensagemDaFalha([&] { Dados.ValorCampoEmprestado(-1); }),
              "Não há campo na posição -1; o conjunto de dados tem 4 campo(s).");

    // With no current row the result still points to a value, a null one, so it can be
    // dereferenced; a wrong position fails instead.
    const TDataSetMemoria Vazio({{"X", Inteiro}}, {});
    EXPECT_TRUE(Vazio.ValorCampoEmprestado(0)->EhNulo());
}

}  // namespace
