// Receipts as nrwhost prints them from a database: contract breaks and copies, amounts through the masks, the zero
// texts, the header parameters, the warning, the pension percentage and the maternity-leave twelfths, all read
// from the JSON Lines trace of a real run.
#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Motores.h"

namespace {

// Runs on the engine that Motor names, which each suite below takes from its parameter.
class BaseRecibos : public ::testing::Test {
protected:
    // The trace of a run on the fixture database plus Sql; the run must succeed.
    std::vector<TEventoTrace> Rodar(const std::string& Sql, std::vector<std::string> Opcoes = {})
    {
        // Keeps the whole result in Ultimo, so a test can still check stderr after this returns
        // only the trace.
        Ultimo = RodarComSaida(Sql, std::move(Opcoes));
        // EXPECT rather than ASSERT, because ASSERT may only be used in functions returning void.
        // A failed run is therefore reported with its stderr, and whatever trace it left is still
        // read.
        EXPECT_EQ(Ultimo.Saida, 0) << Ultimo.Stderr;
        return LerTrace(Ultimo.Stdout);
    }
    // Gives back the raw result: it doesn't check the exit code and leaves Ultimo untouched, both
    // of which are up to Rodar.
    TResultado RodarComSaida(const std::string& Sql, std::vector<std::string> Opcoes)
    {
        // The counter goes up on each call, giving banco1.db, banco2.db and so on, so a test that
        // runs the host twice doesn't insert its rows into the first run's database.
        const std::string Banco = CriarBanco(Pasta, Sql, Motor, "banco" + std::to_string(++FBancos) + ".db");
        // The fixed options go in front of those of the test. Opcoes is a copy, so the caller's
        // vector doesn't change.
        Opcoes.insert(Opcoes.begin(), {"--banco", Banco, "--formato", "jsonl"});
        return ExecutarNrwhost(Opcoes);
    }

    // SQLite is only the initial value; SetUp of the derived fixtures replaces it before the test
    // body runs, and so before the first CriarBanco.
    TMotor Motor = TMotor::SQLite;
    TPastaTemporaria Pasta;
    TResultado Ultimo;

private:
    int FBancos = 0;
};

class Recibos : public BaseRecibos, public ::testing::WithParamInterface<TMotor> {
protected:
    void SetUp() override { Motor = GetParam(); }
};

// A suite of cases, each run on both engines.
template <typename TCaso>
class CasosRecibos : public BaseRecibos, public ::testing::WithParamInterface<std::tuple<TMotor, TCaso>> {
protected:
    // this-> is needed because the base class depends on TCaso, so an unqualified GetParam would
    // not be looked up there.
    void SetUp() override { Motor = std::get<0>(this->GetParam()); }
    const TCaso& Caso() const { return std::get<1>(this->GetParam()); }
};

// Puts the engine before the case name, which keeps names unique when one case runs on several
// engines. GoogleTest accepts only letters, digits and underscores here, so each Nome must keep to
// them.
template <typename TCaso>
std::string NomeCaso(const ::testing::TestParamInfo<std::tuple<TMotor, TCaso>>& Info)
{
    return NomeMotor(std::get<0>(Info.param)) + "_" + std::get<1>(Info.param).Nome;
}

// The trace without the parameter lines, one token per line: P<position>, S<section>@<row>, F for a page end.
std::string Sequencia(const std::vector<TEventoTrace>& Trace)
{
    std::string Texto;
    for (const auto& Linha : Trace) {
        std::string Token;
        if (Linha.Evento == "progresso") {
            Token = "P" + Linha.Campo("posicao") + "/" + Linha.Campo("total");
        } else if (Linha.Evento == "secao") {
            Token = "S" + Linha.Campo("secao") + "@" + Linha.Campo("linha");
        } else if (Linha.Evento == "fim_pagina") {
            Token = "F";
        } else {
            // Other events, such as messages, are dropped too, so a test that compares this text
            // says nothing about them.
            continue;
        }
        Texto += (Texto.empty() ? "" : " ") + Token;
    }
    return Texto;
}

TEST_P(Recibos, CadaContratoImprimeSeisSecoesEUmFimDePaginaPorCopia)
{
    const auto Trace = Rodar(R"(
        INSERT INTO Linha (CodigoFuncContr, ValorEvento) VALUES (10, 100), (10, 50), (11, 70);
    )",
                             {"--param", "pCopias=2"});

    // The number after @ is the last row of the contract: rows 1 and 2 belong to contract 10, so
    // its sections carry 2. Its receipt also comes out before P3/3, the progress of the row that
    // starts contract 11.
    const std::string CopiaA = "S8@2 S9@2 S10@2 S11@2 S12@2 S13@2 F";
    const std::string CopiaB = "S8@3 S9@3 S10@3 S11@3 S12@3 S13@3 F";
    EXPECT_EQ(Sequencia(Trace), "P1/3 P2/3 " + CopiaA + " " + CopiaA + " P3/3 " + CopiaB + " " + CopiaB);
    const auto Valores = Secoes(Trace, 12);
    // Two contracts by two copies. ASSERT stops the test here, since the indexing below would
    // otherwise run past the end.
    ASSERT_EQ(Valores.size(), 4u);
    // The second copy must repeat 100 + 50 = 150, neither doubled to 300 nor cleared after the
    // first copy.
    EXPECT_EQ(Valores[0].Parametros.at("C0"), "           150,00");
    EXPECT_EQ(Valores[1].Parametros.at("C0"), "           150,00");
    EXPECT_EQ(Valores[2].Parametros.at("C0"), "            70,00");
    EXPECT_EQ(Valores[3].Parametros.at("C0"), "            70,00");
}

TEST_P(Recibos, ContratosSeparamPorEmpresaContratoEComplementarAteNaCaixa)
{
    // Each change of key closes a receipt: 1 + 2 = 3, then 4 for the other company, 8 for 'S', and
    // 16 + 32 = 48 for 's', which counts as different from 'S'. The powers of two make each total
    // reveal exactly which rows went into it.
    const auto Trace = Rodar(R"(
        INSERT INTO Linha (CodigoEmpresa, CodigoFuncContr, Complementar, ValorEvento) VALUES
            (1, 10, '', 1), (1, 10, '', 2), (2, 10, '', 4), (2, 10, 'S', 8), (2, 10, 's', 16), (2, 10, 's', 32),
            (1, 10, '', 64);
    )");

    std::vector<std::string> Totais;
    for (const auto& Secao : Secoes(Trace, 12)) {
        Totais.push_back(Secao.Parametros.at("C0"));
    }
    // Rows of one key that are not adjacent give two receipts: the host orders the rows, not the receipt.
    EXPECT_EQ(Totais, (std::vector<std::string>{"             3,00", "             4,00", "             8,00",
                                                "            48,00", "            64,00"}));
}

struct TCasoValor {
    const char* Nome;
    const char* Linhas;  // (CampoRescisao, CodigoEvento, ValorEvento, ReferEvento)
    // A parameter of section 12, where the test looks it up.
    const char* Parametro;
    const char* Esperado;
    std::vector<std::string> Opcoes;
};

class ValoresPelasMascaras : public CasosRecibos<TCasoValor> {};

TEST_P(ValoresPelasMascaras, ParametroDoReciboTemOTextoDaMascara)
{
    // The qualified name is required: the local variable Caso is already in scope in its own
    // initializer and hides the method.
    const TCasoValor& Caso = CasosRecibos::Caso();
    const auto Trace =
        Rodar(std::string("INSERT INTO Linha (CampoRescisao, CodigoEvento, ValorEvento, ReferEvento) VALUES ") +
                  Caso.Linhas + ";",
              Caso.Opcoes);
    const auto Valores = Secoes(Trace, 12);
    // The tuples of a case give no contract, so they share the default key and must add up in a
    // single receipt.
    ASSERT_EQ(Valores.size(), 1u);
    EXPECT_EQ(Valores[0].Parametros.at(Caso.Parametro), Caso.Esperado);
}

// Amounts are right-aligned in 17 characters, so the leading blanks are part of what is checked.
// Field 40 feeds two parameters: its references 8.5 + 0.25 = 8.75 hours become 008:45 in C16, and
// its amounts 100 + 1 become 101,00 in C17. Events 5021 and 5022 share C27. A row with field 31
// and event 5022 counts in full in both C4 and C27, which the two SomamOsDois cases check from
// each side.
INSTANTIATE_TEST_SUITE_P(
    Campos, ValoresPelasMascaras,
    ::testing::Combine(
        Motores(),
        ::testing::Values(
            TCasoValor{"Milhar", "(29, 100, 1234.5, 0)", "C0", "         1.234,50", {}},
            TCasoValor{"MenorQueUm", "(30, 100, 0.5, 0)", "C2", "             0,50", {}},
            TCasoValor{"SomaDoCampo", "(30, 100, 100.50, 0), (30, 100, 20.25, 0)", "C2", "           120,75", {}},
            TCasoValor{"MetadeArredondaParaLonge", "(33, 100, 12.345, 0)", "C7", "            12,35", {}},
            TCasoValor{"Negativo", "(33, 100, -1234.5, 0)", "C7", "        -1.234,50", {}},
            TCasoValor{"Milhoes", "(53, 100, 12345678.9, 0)", "C37", "    12.345.678,90", {}},
            TCasoValor{"HorasDoCampo40", "(40, 100, 100, 8.5), (40, 100, 1, 0.25)", "C16", "008:45", {}},
            TCasoValor{"ValorDoCampo40", "(40, 100, 100, 8.5), (40, 100, 1, 0.25)", "C17", "           101,00", {}},
            TCasoValor{"Evento5020", "(0, 5020, 80, 0)", "C41", "            80,00", {}},
            TCasoValor{"Eventos5021e5022", "(99, 5021, 10, 0), (99, 5022, 5, 0)", "C27", "            15,00", {}},
            TCasoValor{"Evento5023", "(99, 5023, 7.5, 0)", "C40", "             7,50", {}},
            TCasoValor{"CampoEEventoSomamOsDois", "(31, 5022, 40, 0)", "C4", "            40,00", {}},
            TCasoValor{"EventoECampoSomamOsDois", "(31, 5022, 40, 0)", "C27", "            40,00", {}},
            TCasoValor{"SeparadoresDoUsuario",
                       "(29, 100, 1234.5, 0)",
                       "C0",
                       "         1,234.50",
                       {"--decimal", ".", "--milhar", ","}})),
    NomeCaso<TCasoValor>);

TEST_P(Recibos, Campo46NaoApareceEmParametroAlgum)
{
    const auto Trace = Rodar("INSERT INTO Linha (CampoRescisao, ValorEvento) VALUES (46, 987.65);");
    // Takes a copy of the parameters, so the loop doesn't refer into the temporary list that
    // Secoes returned.
    const auto Parametros = Secoes(Trace, 12).at(0).Parametros;
    for (const auto& [Nome, Valor] : Parametros) {
        // Looks for the digits before the decimal separator only, so the match depends neither on
        // padding nor on the separator.
        EXPECT_EQ(Valor.find("987"), std::string::npos) << Nome;
    }
}

struct TCasoZero {
    const char* Nome;
    const char* ListarZerados;
    const char* Zero;
};

class TextosDeZero : public CasosRecibos<TCasoZero> {};

TEST_P(TextosDeZero, ValorZeroMostraOTextoEscolhido)
{
    // Field 33 gets 50 - 50, so C7 is a zero reached by summing, while the other parameters in the
    // loop are zero because no row feeds them. Both kinds must show the same text.
    const auto Trace = Rodar(R"(
        INSERT INTO Linha (CampoRescisao, ValorEvento) VALUES (33, 50), (33, -50), (29, 10);
    )",
                             {"--param", std::string("pListarZerados=") + Caso().ListarZerados});

    const auto Parametros = Secoes(Trace, 12).at(0).Parametros;
    for (const char* Nome : {"C2", "C7", "C38", "C39", "C41"}) {
        EXPECT_EQ(Parametros.at(Nome), Caso().Zero) << Nome;
    }
    EXPECT_EQ(Parametros.at("C0"), "            10,00");
    // The hours parameter ignores pListarZerados and shows 000:00 in every case.
    EXPECT_EQ(Parametros.at("C16"), "000:00");
}

// Only the exact text "0" shows 0,00. "00" gives a single blank like "1" and the empty value, so
// the option is compared as text and not as a number.
INSTANTIATE_TEST_SUITE_P(
    ListarZerados, TextosDeZero,
    ::testing::Combine(Motores(), ::testing::Values(TCasoZero{"Zero", "0", "0,00"}, TCasoZero{"Um", "1", " "},
                                                    TCasoZero{"Vazio", "", " "}, TCasoZero{"ZeroZero", "00", " "})),
    NomeCaso<TCasoZero>);

TEST_P(Recibos, CabecalhoDeCadaContratoVemDaSuaPrimeiraLinha)
{
    const auto Trace = Rodar(R"(
        INSERT INTO Mae VALUES (1, 10, 'Maria da Conceição');
        INSERT INTO Linha (CodigoFuncContr, CodigoSaque, DiasSaldoSalario, AvosFeriasProp, CampoRescisao,
                           CodigoEstrut, ValorEvento, ReferEvento) VALUES
            (10, 7, 12, 5, 29, '04.01.01.01', 1, 0),
            (10, 9, 99, 9, 29, '05.12.01.01', 1, 6),
            (10, 9, 99, 9, 29, '04.02.07.01', 1, 8),
            (10, 9, 99, 9, 32, '05.13.01.01', 282.4, 20),
            (11, 0, 3, 1, 33, '05.12.01.01 ', 5, 7),
            (11, 0, 3, 1, 33, '05.13.01.01', 5, 7);
    )",
                             {"--param", "pDescricao42=Aviso prévio indenizado", "--param", "pDescricao53=Faltas"});

    const auto Primeira = Secoes(Trace, 8);
    const auto Valores = Secoes(Trace, 12);
    ASSERT_EQ(Primeira.size(), 2u);
    ASSERT_EQ(Valores.size(), 2u);

    EXPECT_EQ(Primeira[0].Parametros.at("pNomeMae"), "Maria da Conceição");
    // The code is padded to two digits, 7 to 07; the zero of the second contract prints NÃO
    // instead.
    EXPECT_EQ(Primeira[0].Parametros.at("pCodigoSaque"), "07");
    EXPECT_EQ(Valores[0].Parametros.at("C1"), "12");
    EXPECT_EQ(Valores[0].Parametros.at("C11"), "12");
    EXPECT_EQ(Valores[0].Parametros.at("C8"), "5");
    EXPECT_EQ(Valores[0].Parametros.at("C3"), "6");
    EXPECT_EQ(Valores[0].Parametros.at("C5"), "20");
    EXPECT_EQ(Valores[0].Parametros.at("C6"), "           282,40");
    EXPECT_EQ(Valores[0].Parametros.at("C19"), "Aviso prévio indenizado");
    EXPECT_EQ(Valores[0].Parametros.at("C36"), "Faltas");

    // No mother on file; the code with a trailing blank and the field-33 row of a slot-5 code fill nothing.
    EXPECT_EQ(Primeira[1].Parametros.at("pNomeMae"), "");
    EXPECT_EQ(Primeira[1].Parametros.at("pCodigoSaque"), "NÃO");
    EXPECT_EQ(Valores[1].Parametros.at("C1"), "3");
    EXPECT_EQ(Valores[1].Parametros.at("C3"), "0");
    EXPECT_EQ(Valores[1].Parametros.at("C5"), "0");
    // The descriptions are parameters of the run, not of a contract, so the second receipt repeats
    // them.
    EXPECT_EQ(Valores[1].Parametros.at("C19"), "Aviso prévio indenizado");
}

TEST_P(Recibos, SemDiasSaldoSalarioOsDiasVemDeDiasTrab)
{
    // The stored query leaves out the DiasSaldoSalario column although the row holds 30 in it. C1
    // must then show the 17 of DiasTrab.
    const auto Trace = Rodar(R"(
        INSERT INTO ConsultaSQL VALUES ('SemSaldo',
            'SELECT CodigoEmpresa, CodigoFuncContr, Complementar, DiasTrab, CodigoSaque, AvosFeriasProp,
                    TipoEvento, CampoRescisao, CodigoEvento, CodigoEstrut, ValorEvento, ReferEvento, DATARESC
               FROM Linha ORDER BY Id');
        INSERT INTO Linha (DiasSaldoSalario, DiasTrab) VALUES (30, 17);
    )",
                             {"--consulta", "SemSaldo"});

    EXPECT_EQ(Secoes(Trace, 12).at(0).Parametros.at("C1"), "17");
    // The fallback is silent: the missing column produces no message.
    EXPECT_TRUE(Eventos(Trace, "mensagem").empty());
}

TEST_P(Recibos, EventoSemCampoDeRescisaoAvisaNoStderrENoTrace)
{
    // Rows 1 and 4 warn: type 2 with field 0, and type 1 with field 1, which gets the longer text.
    // The others are close neighbours that must stay quiet: type 4 with field 0, and type 1 with
    // fields 29 and 2.
    const auto Trace = Rodar(R"(
        INSERT INTO Linha (TipoEvento, CampoRescisao, CodigoEvento, ValorEvento) VALUES
            (2, 0, 150, 1), (4, 0, 151, 1), (1, 29, 152, 1), (1, 1, 5021, 1), (1, 2, 153, 1);
    )");

    const std::string Fim = ". Para demonstrar o evento, configure o Campo Rescisão no cadastro de Eventos.";
    const std::vector<std::string> Esperados = {
        "O Evento 150 não é demonstrado na rescisão" + Fim,
        "O Evento 5021 não é demonstrado na rescisão e demonstrativo rescisão" + Fim,
    };
    const auto Mensagens = Eventos(Trace, "mensagem");
    ASSERT_EQ(Mensagens.size(), 2u);
    for (std::size_t I = 0; I < Esperados.size(); ++I) {
        EXPECT_EQ(Mensagens[I].Campo("tipo"), "1");
        EXPECT_EQ(Mensagens[I].Campo("texto"), Esperados[I]);
    }
    // Comparing the whole of stderr also proves that nothing else was written there and that the
    // warnings follow row order.
    EXPECT_EQ(Ultimo.Stderr, "aviso: " + Esperados[0] + " (empresa 1, contrato 1)\naviso: " + Esperados[1] +
                                 " (empresa 1, contrato 1)\n");
    // A warned row still counts towards its event code's total.
    EXPECT_EQ(Secoes(Trace, 12).at(0).Parametros.at("C27"), "             1,00");
}

TEST_P(Recibos, PercentualDaPensaoSomaAsPensoesDoReciboDeCadaContrato)
{
    // For contract 1/10 only 20 + 10.5 = 30.5 counts: the 15 differs in the third column, the 5
    // has '0' in the fourth, and the 7 belongs to company 2. Contract 11 has no pension and
    // contract 12 has one of zero; both must give an empty text.
    const std::string Sql = R"(
        INSERT INTO PensaoJud VALUES
            (1, 10, 1, '1', 20), (1, 10, 1, '1', 10.5), (1, 10, 2, '1', 15), (1, 10, 1, '0', 5),
            (1, 12, 1, '1', 0),
            (1, 13, 1, '1', 1000), (1, 13, 1, '1', 234.5),
            (2, 10, 1, '1', 7);
        INSERT INTO Linha (CodigoEmpresa, CodigoFuncContr) VALUES (1, 10), (1, 11), (1, 12), (1, 13);
    )";
    std::vector<std::string> Percentuais;
    for (const auto& Secao : Secoes(Rodar(Sql), 11)) {
        Percentuais.push_back(Secao.Parametros.at("pPercValor"));
    }
    EXPECT_EQ(Percentuais, (std::vector<std::string>{"30,5000", "", "", "1.234,5000"}));

    // A second run on a new database with the same rows. It reads section 12 instead of 11, so the
    // percentage is checked there too, with the separators swapped; index 3 is contract 13.
    const auto Trace = Rodar(Sql, {"--decimal", ".", "--milhar", ","});
    EXPECT_EQ(Secoes(Trace, 12).at(3).Parametros.at("pPercValor"), "1,234.5000");
}

struct TCasoAvos {
    const char* Nome;
    const char* Licenca;  // values of LicencaMaternidade for contract 1/10
    const char* DataResc;
    const char* C3;
};

class AvosDeLicenca : public CasosRecibos<TCasoAvos> {};

TEST_P(AvosDeLicenca, SomamAosAvosDoDecimoTerceiro)
{
    const TCasoAvos& Caso = CasosRecibos::Caso();
    // Both rows fall in one receipt. The first brings the base of 5; the second has reference 0,
    // so what C3 shows above 5 comes from the leave table.
    std::string Sql =
        "INSERT INTO Linha (CodigoFuncContr, CodigoEstrut, ReferEvento, DATARESC) VALUES "
        "(10, '05.12.01.01', 5, '" +
        std::string(Caso.DataResc) +
        "'), "
        "(10, '05.15.01.01', 0, '" +
        Caso.DataResc + "');";
    // A case without leave skips the INSERT, as VALUES with no tuple would be invalid SQL.
    if (*Caso.Licenca != '\0') {
        Sql += std::string("INSERT INTO LicencaMaternidade VALUES ") + Caso.Licenca + ";";
    }
    EXPECT_EQ(Secoes(Rodar(Sql), 12).at(0).Parametros.at("C3"), Caso.C3);
}

// A month counts from 15 days of leave on, and an open leave runs to the termination date. From 10
// April to 31 May gives 21 and 31 days, so 5 + 2 = 7. From 17 May there are 15 days, giving 6;
// from 18 May only 14, so it stays at 5.
INSTANTIATE_TEST_SUITE_P(
    Licencas, AvosDeLicenca,
    ::testing::Combine(
        Motores(), ::testing::Values(
                       // October to January inside the leave, January by 29 days: four twelfths.
                       TCasoAvos{"QuatroMeses", "(1, 10, '2023-10-02', '2024-01-29')", "2024-05-31", "9"},
                       TCasoAvos{"SemFimVaiAteARescisao", "(1, 10, '2024-04-10', NULL)", "2024-05-31", "7"},
                       TCasoAvos{"QuinzeDiasContam", "(1, 10, '2024-05-17', NULL)", "2024-05-31", "6"},
                       TCasoAvos{"QuatorzeDiasNao", "(1, 10, '2024-05-18', NULL)", "2024-05-31", "5"},
                       TCasoAvos{"LicencaDeOutroContrato", "(1, 11, '2023-10-02', '2024-01-29')", "2024-05-31", "5"},
                       TCasoAvos{"SemLicenca", "", "2024-05-31", "5"})),
    NomeCaso<TCasoAvos>);

// The parameter here is the bare engine, not a tuple, so NomeCaso doesn't fit and the lambda names
// the test by engine alone.
INSTANTIATE_TEST_SUITE_P(Motores, Recibos, Motores(), [](const auto& Info) { return NomeMotor(Info.param); });

}  // namespace
