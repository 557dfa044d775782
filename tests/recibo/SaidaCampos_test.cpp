// The field output: the text of C0..C41 for each class of slot, the zero text chosen by pListarZerados, the masks
// handed to the host's formatter, and that every copy sets the same texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/recibo/ApoioPassos.h"

namespace {

using namespace apoio;

const std::string MascaraDinheiro = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";
// Tells the hours call from the money calls, both in the expected log and inside the scripted
// formatter that chooses its answer by mask.
const std::string MascaraHoras = "THM;AL;ER;MP(HHH:NN)";

// The 27 fields that take the chosen zero text when nothing feeds them. C38 and C39 take it too,
// but are added separately where the whole receipt is expected.
const int SlotsDinheiro[] = {0,  2,  4,  6,  7,  9,  10, 12, 13, 14, 15, 17, 18, 20,
                             22, 24, 26, 27, 28, 29, 30, 31, 33, 35, 37, 40, 41};

// A row that feeds no slot: its field has no case and its event code totals nothing.
const TLinhaEvento LinhaNeutra = {.TipoEvento = 0, .CampoRescisao = 46};

// Only the receipt's value parameters C0..C41 (and any other C<n> the output might have set).
TParametros SoCampos(const TParametros& Parametros)
{
    TParametros Campos;
    for (const auto& [Nome, Texto] : Parametros) {
        // The length test is needed because all_of is true for an empty range, so a bare "C" would
        // pass. "C12" is kept, and a name such as "CodigoEmpresa" is dropped at its first letter
        // after the C.
        if (Nome.size() > 1 && Nome[0] == 'C' &&
            std::all_of(Nome.begin() + 1, Nome.end(), [](char C) { return C >= '0' && C <= '9'; })) {
            Campos[Nome] = Texto;
        }
    }
    return Campos;
}

// The settings of C parameters, as "Cn=text", in the order they were made.
TTextos DefinicoesDeCampos(const THostRoteirizado& Host)
{
    TTextos Definicoes;
    for (const std::string& Chamada : Host.Sequencia({"SetValues"})) {
        if (Chamada.starts_with("SetValues(C")) {
            // "SetValues(" has 10 characters and the closing parenthesis is one more, hence the
            // 11. "SetValues(C0=M10)" has 17, so 6 are taken from position 10: "C0=M10".
            Definicoes.push_back(Chamada.substr(10, Chamada.size() - 11));
        }
    }
    return Definicoes;
}

TEST(SaidaCamposTest, CadaClasseDeSlotComOTextoDeZeroEscolhido)
{
    struct TCaso {
        const char* ListarZerados;  // nullptr: the parameter is not there at all
        std::string Zero;
    };
    // Only the exact text "0" chooses "0,00". "00" and "0" with a blank on either side give the
    // single space, so the parameter is compared as text, neither trimmed nor turned into a
    // number.
    const TCaso Casos[] = {
        {"0", "0,00"}, {"1", " "}, {"", " "}, {"00", " "}, {" 0", " "}, {"0 ", " "}, {nullptr, " "},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(std::string("pListarZerados [") + (Caso.ListarZerados ? Caso.ListarZerados : "ausente") + "]");
        THostRoteirizado Host;
        // A missing parameter is a different case from an empty one, so nothing is defined for
        // nullptr.
        if (Caso.ListarZerados != nullptr) {
            Host.DefinirParametro("pListarZerados", Caso.ListarZerados);
        }
        Host.DefinirLinhas({LinhaNeutra});
        Imprimir(Host);

        TParametros Esperado;
        for (int Slot : SlotsDinheiro) {
            Esperado["C" + std::to_string(Slot)] = Caso.Zero;
        }
        Esperado["C38"] = Caso.Zero;
        Esperado["C39"] = Caso.Zero;
        // LinhaNeutra sets neither the days nor the vacation twelfths, so the 30 and the 6 below
        // are the defaults of TLinhaEvento.
        Esperado["C1"] = "30";  // salary-balance days
        Esperado["C11"] = "30";
        Esperado["C8"] = "6";  // vacation twelfths
        Esperado["C3"] = "0";
        Esperado["C5"] = "0";
        Esperado["C16"] = "H0";  // the hours mask, also for 0
        for (const char* Descricao : {"C19", "C21", "C23", "C25", "C32", "C34", "C36"}) {
            Esperado[Descricao] = "";
        }
        // Guards the expectation itself: 27 money fields, C38 and C39, six plain or hours fields
        // and seven descriptions make 42. A slot listed twice would collapse in the map and lower
        // the count.
        ASSERT_EQ(Esperado.size(), 42u);

        ASSERT_EQ(Recibos(Host).size(), 1u);
        EXPECT_EQ(SoCampos(Recibos(Host)[0]), Esperado);
        // The hours field is the only one formatted here: a money field at zero takes the zero
        // text without any call to the formatter.
        EXPECT_EQ(Host.Sequencia({"nFormatStr"}), (TTextos{"nFormatStr(" + MascaraHoras + "|0)"}));
        // Searches the whole log, so a C42 set at any moment of the run is caught, not only one
        // present when the receipt prints.
        for (const std::string& Definicao : DefinicoesDeCampos(Host)) {
            EXPECT_FALSE(Definicao.starts_with("C42=")) << Definicao;
        }
    }
}

TEST(SaidaCamposTest, ValorDiferenteDeZeroPorMenorQueSejaPassaPelaMascara)
{
    struct TCaso {
        double Valor;
        std::string Texto;  // the scripted formatter's "M<plain text>"
    };
    // The comparison with zero is exact, with no tolerance: even 1e-300 goes to the formatter,
    // although two decimals could never show it.
    const TCaso Casos[] = {{0.001, "M0,001"}, {1e-9, "M1E-9"}, {-1e-9, "M-1E-9"}, {1e-300, "M1E-300"}};
    // Neither setting may matter here, since the zero text is for exact zeros only.
    for (const char* ListarZerados : {"0", "1"}) {
        for (const TCaso& Caso : Casos) {
            SCOPED_TRACE(std::string("pListarZerados ") + ListarZerados + ", valor " + Caso.Texto);
            THostRoteirizado Host;
            Host.DefinirParametro("pListarZerados", ListarZerados);
            Host.DefinirLinhas({{.CampoRescisao = 29, .ValorEvento = Caso.Valor}});
            Imprimir(Host);
            ASSERT_EQ(Recibos(Host).size(), 1u);
            EXPECT_EQ(Valor(Recibos(Host)[0], "C0"), Caso.Texto);
        }
    }
}

TEST(SaidaCamposTest, MascarasPassadasExatamenteEmOrdemDeSlot)
{
    THostRoteirizado Host;
    // Field 40 has a zero value but a reference, so only its reference is formatted, under the
    // hours mask. That leaves three calls for the three rows.
    Host.DefinirLinhas({
        {.CampoRescisao = 29, .ValorEvento = 12.5},
        {.CampoRescisao = 40, .ValorEvento = 0, .ReferEvento = 8.5},
        {.CampoRescisao = 41, .ValorEvento = 3},
    });
    Imprimir(Host);
    // The masks are written out here instead of taken from the constants above, so a mistaken edit
    // of a constant cannot hide a changed mask.
    EXPECT_EQ(Host.Sequencia({"nFormatStr"}), (TTextos{
                                                  "nFormatStr(TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)|12,5)",
                                                  "nFormatStr(THM;AL;ER;MP(HHH:NN)|8,5)",
                                                  "nFormatStr(TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)|3)",
                                              }));
}

TEST(SaidaCamposTest, TextoDoFormatadorChegaSemMudanca)
{
    THostRoteirizado Host;
    // The answers carry leading and trailing blanks on purpose: any trimming or reformatting
    // between the formatter and the receipt would change them.
    Host.DefinirFormatador([](const std::string& Mascara, const Variant&) {
        return Mascara == MascaraHoras ? std::string("008:30 ") : std::string("       1.234,50");
    });
    Host.DefinirLinhas({{.CampoRescisao = 29, .ValorEvento = 1234.5}, {.CampoRescisao = 40, .ReferEvento = 8.5}});
    Imprimir(Host);
    ASSERT_EQ(Recibos(Host).size(), 1u);
    EXPECT_EQ(Valor(Recibos(Host)[0], "C0"), "       1.234,50");
    EXPECT_EQ(Valor(Recibos(Host)[0], "C16"), "008:30 ");
}

// C3 is slot 3 (the first reference of its structure codes) plus the contract's maternity-leave twelfths.
TEST(SaidaCamposTest, C3SomaSlot3EAvosDeLicenca)
{
    struct TCaso {
        double Referencia;  // 0: no row of the slot-3 group
        std::int32_t Avos;  // 0: no row of the twelfths group
        std::string C3;
    };
    // The sum is shown as a plain number: 2.5 + 3 gives "5,5", -2 keeps its sign, and 0 + 0 gives
    // "0" rather than the zero text of the money fields.
    const TCaso Casos[] = {
        {5, 4, "9"}, {0, 0, "0"}, {2.5, 0, "2,5"}, {0, 3, "3"}, {2.5, 3, "5,5"}, {-2, 0, "-2"},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(FloatToStr(Caso.Referencia) + " + " + std::to_string(Caso.Avos));
        THostRoteirizado Host;
        Host.DefinirParametro("pCopias", "2");  // the twelfths are added to a copy: the second copy shows the same
        Host.DefinirAvosLicMat([&](std::int32_t, std::int32_t, TDateTime) { return Caso.Avos; });
        // The neutral row makes sure a receipt is printed even in the case where neither group has
        // a row.
        std::vector<TLinhaEvento> Linhas = {LinhaNeutra};
        if (Caso.Referencia != 0) {
            Linhas.push_back(
                {.TipoEvento = 0, .CampoRescisao = 46, .CodigoEstrut = "05.12.01.01", .ReferEvento = Caso.Referencia});
        }
        // The scripted twelfths reach C3 through a row of this structure code; without one the
        // contract has no twelfths to add.
        if (Caso.Avos != 0) {
            Linhas.push_back({.TipoEvento = 0, .CampoRescisao = 46, .CodigoEstrut = "05.15.01.01"});
        }
        Host.DefinirLinhas(Linhas);
        Imprimir(Host);
        ASSERT_EQ(Recibos(Host).size(), 2u);
        EXPECT_EQ(Valor(Recibos(Host)[0], "C3"), Caso.C3);
        // If the twelfths were added to the stored slot, the case 5 + 4 would show "9" on the
        // first copy and "13" on this one.
        EXPECT_EQ(Valor(Recibos(Host)[1], "C3"), Caso.C3);
    }
}

TEST(SaidaCamposTest, C3UsaOSeparadorDecimalDoMomento)
{
    // The same 2.5 that gives "2,5" under the usual separators must follow the ones in force while
    // printing.
    const TFormatoNumerosTemporario Formato({'.', ','});
    THostRoteirizado Host;
    Host.DefinirLinhas({{.TipoEvento = 0, .CampoRescisao = 46, .CodigoEstrut = "05.12.01.01", .ReferEvento = 2.5}});
    Imprimir(Host);
    ASSERT_EQ(Recibos(Host).size(), 1u);
    EXPECT_EQ(Valor(Recibos(Host)[0], "C3"), "2.5");
}

TEST(SaidaCamposTest, DiasEAvosDeFeriasComoInteiros)
{
    struct TCaso {
        std::int32_t Dias;
        std::int32_t AvosFerias;
        std::string C1EC11;
        std::string C8;
    };
    // DiasSaldoSalario feeds both C1 and C11, and AvosFeriasProp feeds C8. Zero stays "0" and a
    // negative count keeps its sign.
    const TCaso Casos[] = {{30, 11, "30", "11"}, {0, 0, "0", "0"}, {-2, 12, "-2", "12"}};
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.C1EC11 + "/" + Caso.C8);
        THostRoteirizado Host;
        Host.DefinirParametro("pListarZerados", "0");  // plain slots never take the zero text
        Host.DefinirLinhas(
            {{.DiasSaldoSalario = Caso.Dias, .AvosFeriasProp = Caso.AvosFerias, .TipoEvento = 0, .CampoRescisao = 46}});
        Imprimir(Host);
        ASSERT_EQ(Recibos(Host).size(), 1u);
        EXPECT_EQ(Valor(Recibos(Host)[0], "C1"), Caso.C1EC11);
        EXPECT_EQ(Valor(Recibos(Host)[0], "C11"), Caso.C1EC11);
        EXPECT_EQ(Valor(Recibos(Host)[0], "C8"), Caso.C8);
    }
}

TEST(SaidaCamposTest, DescricoesComoEstaoIncluindoVazias)
{
    struct TCaso {
        const char* Parametro;
        const char* Campo;
        std::string Texto;
    };
    // Empty text, outer blanks and accented letters must all arrive unchanged. The "0" for C25 is
    // text too and must not become "0,00".
    const TCaso Casos[] = {
        {"pDescricao42", "C19", "Multa art. 477"},  {"pDescricao43", "C21", ""},
        {"pDescricao44", "C23", "  com brancos  "}, {"pDescricao45", "C25", "0"},
        {"pDescricao51", "C32", "Adiantamento"},    {"pDescricao52", "C34", ""},
        {"pDescricao53", "C36", "Desconto açúcar"},
    };
    THostRoteirizado Host;
    // With this setting, an empty description wrongly treated as a zero would show "0,00" instead
    // of staying empty.
    Host.DefinirParametro("pListarZerados", "0");
    // The descriptions are read once during set-up, before the first contract, so they have to be
    // defined before Imprimir.
    for (const TCaso& Caso : Casos) {
        Host.DefinirParametro(Caso.Parametro, Caso.Texto);
    }
    Host.DefinirLinhas({LinhaNeutra});
    Imprimir(Host);
    ASSERT_EQ(Recibos(Host).size(), 1u);
    for (const TCaso& Caso : Casos) {
        EXPECT_EQ(Valor(Recibos(Host)[0], Caso.Campo), Caso.Texto) << Caso.Campo;
    }
}

TEST(SaidaCamposTest, DuasCopiasDefinemCadaParametroDuasVezesComOsMesmosTextos)
{
    for (const char* ListarZerados : {"0", "1"}) {
        SCOPED_TRACE(std::string("pListarZerados ") + ListarZerados);
        THostRoteirizado Host;
        Host.DefinirParametro("pCopias", "2");
        Host.DefinirParametro("pListarZerados", ListarZerados);
        Host.DefinirParametro("pDescricao42", "Aviso");
        // The rows take different ways in: a value by receipt field, a value together with a
        // reference, and an event code with no receipt field.
        Host.DefinirLinhas({{.CampoRescisao = 29, .ValorEvento = 10},
                            {.CampoRescisao = 40, .ValorEvento = 2, .ReferEvento = 1},
                            {.CampoRescisao = 0, .CodigoEvento = 5020, .ValorEvento = 3}});
        Imprimir(Host);

        const TTextos Definicoes = DefinicoesDeCampos(Host);
        ASSERT_EQ(Definicoes.size() % 2, 0u);
        // The log runs through the first copy and then the second, so its halves are the two
        // copies. Comparing them as lists checks the order of the settings as well as their texts.
        const TTextos Primeira(Definicoes.begin(), Definicoes.begin() + static_cast<long>(Definicoes.size() / 2));
        const TTextos Segunda(Definicoes.begin() + static_cast<long>(Definicoes.size() / 2), Definicoes.end());
        EXPECT_EQ(Primeira, Segunda);
        std::set<std::string> Nomes;
        for (const std::string& Definicao : Primeira) {
            // The name ends at the first "=", so an equals sign inside a value would do no harm.
            Nomes.insert(Definicao.substr(0, Definicao.find('=')));
        }
        EXPECT_EQ(Nomes.size(), 42u);

        const auto Impressos = Recibos(Host);
        ASSERT_EQ(Impressos.size(), 2u);
        EXPECT_EQ(SoCampos(Impressos[0]), SoCampos(Impressos[1]));
        EXPECT_EQ(Valor(Impressos[0], "C0"), "M10");
        const TTextos Leituras = Host.Sequencia({"GetValues"});
        EXPECT_EQ(std::count(Leituras.begin(), Leituras.end(), "GetValues(pListarZerados)"), 2);  // once per copy
    }
}

TEST(SaidaCamposTest, ValorDoContratoAnteriorNaoSobraNoSeguinte)
{
    // Both zero texts are tried, since an empty slot must fall back to the chosen one, whichever
    // it is.
    for (const auto& [ListarZerados, Zero] : {std::pair{"0", "0,00"}, std::pair{"1", " "}}) {
        SCOPED_TRACE(std::string("pListarZerados ") + ListarZerados);
        THostRoteirizado Host;
        Host.DefinirParametro("pListarZerados", ListarZerados);
        // The contract code alone parts the two receipts. Each contract fills the slot the other
        // leaves empty, so a value carried over would show as "M5" or "M7" in place of the zero
        // text.
        Host.DefinirLinhas({{.CodigoFuncContr = 1, .CampoRescisao = 29, .ValorEvento = 5},
                            {.CodigoFuncContr = 2, .CampoRescisao = 30, .ValorEvento = 7}});
        Imprimir(Host);
        const auto Impressos = Recibos(Host);
        ASSERT_EQ(Impressos.size(), 2u);
        EXPECT_EQ(Valor(Impressos[0], "C0"), "M5");
        // The second contract's row has already been reached when the first one prints, so this
        // also checks that its 7 is not counted too early.
        EXPECT_EQ(Valor(Impressos[0], "C2"), Zero);
        EXPECT_EQ(Valor(Impressos[1], "C0"), Zero);
        EXPECT_EQ(Valor(Impressos[1], "C2"), "M7");
    }
}

}  // namespace
