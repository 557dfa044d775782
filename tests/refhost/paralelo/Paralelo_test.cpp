// nrwhost --paralelo N: the receipts of N workers are those of one, in every format and on both engines, and a
// failed worker, Ctrl-C and a dropped connection end the run as they end a single one: the receipts before kept,
// the closing saying what happened, no session of a worker left on the server.
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/geracao/BancoGerado.h"
#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Comando.h"
#include "tests/refhost/e2e/Motores.h"

namespace {

// The fixture's tables filled: Linhas, Maes and Pensoes are lists of SQL value tuples.
std::string Insercoes(const std::string& Linhas, const std::string& Maes, const std::string& Pensoes)
{
    std::string Sql =
        "INSERT INTO Linha (CodigoEmpresa, CodigoFuncContr, Complementar, CampoRescisao, CodigoEvento, "
        "ValorEvento, ReferEvento) VALUES\n" +
        Linhas + ";\n";
    if (!Maes.empty()) {
        Sql += "INSERT INTO Mae VALUES\n" + Maes + ";\n";
    }
    if (!Pensoes.empty()) {
        Sql += "INSERT INTO PensaoJud VALUES\n" + Pensoes + ";\n";
    }
    return Sql;
}

// Appends a tuple to a list of them.
void Acrescentar(std::string& Lista, const std::string& Tupla)
{
    Lista += (Lista.empty() ? "(" : ",\n(") + Tupla + ")";
}

// An event row's values after its contract's key: the field (0 for an event without a receipt line, which warns),
// the event, the amount in cents and the reference.
std::string Evento(bool SemCampo, int Campo, int CodigoEvento, int Centavos, int Referencia)
{
    return std::to_string(SemCampo ? 0 : Campo) + ", " + std::to_string(SemCampo ? 150 : CodigoEvento) + ", " +
           std::to_string(Centavos / 100) + "." + std::to_string(Centavos % 100 / 10) + std::to_string(Centavos % 10) +
           ", " + std::to_string(Referencia);
}

// Contracts enough for every worker to take several shares in turn (a share is 32 contracts). Some have a mother
// on file, some a pension, some an event without a receipt line (a warning); every 17th is the supplementary
// contract of the one before it, told apart only by Complementar.
std::string Contratos(int Quantidade)
{
    std::string Linhas;
    std::string Maes;
    std::string Pensoes;
    for (int I = 0; I < Quantidade; ++I) {
        const bool Complementar = I % 17 == 5;
        const int Empresa = 1 + I / 50;
        const int Contrato = 100 + (Complementar ? I - 1 : I);
        const std::string Chave =
            std::to_string(Empresa) + ", " + std::to_string(Contrato) + ", '" + (Complementar ? "S" : "") + "'";
        for (int J = 0; J <= I % 4; ++J) {
            Acrescentar(Linhas, Chave + ", " +
                                    Evento((I + J) % 23 == 0, 29 + (I * 7 + J) % 25, 100 + J,
                                           (I * 3761 + J * 1117) % 900000, J + 1));
        }
        if (I % 3 == 0 && !Complementar) {
            Acrescentar(Maes, std::to_string(Empresa) + ", " + std::to_string(Contrato) + ", 'Mãe de " +
                                  std::to_string(I) + "'");
        }
        if (I % 5 == 0 && !Complementar) {
            Acrescentar(Pensoes, std::to_string(Empresa) + ", " + std::to_string(Contrato) + ", 1, 'S', " +
                                     std::to_string(5 + I % 30) + ".5");
        }
    }
    return Insercoes(Linhas, Maes, Pensoes);
}

// Quantidade contracts drawn from Semente: one to seven events each, now and then a supplementary contract right
// after the one it completes, companies that change at random, and at random a mother on file, a pension, an
// event without a receipt line.
std::string ContratosSorteados(int Quantidade, std::uint64_t Semente)
{
    TSorteio Sorteio(Semente);
    std::string Linhas;
    std::string Maes;
    std::string Pensoes;
    int Empresa = 1;
    int Contrato = 100;
    bool Complementar = false;
    for (int I = 0; I < Quantidade; ++I) {
        Complementar = I > 0 && !Complementar && Sorteio.Chance(80);
        if (!Complementar) {
            Empresa += Sorteio.Chance(30) ? 1 : 0;
            Contrato += Sorteio.Entre(1, 3);
        }
        const std::string Chave =
            std::to_string(Empresa) + ", " + std::to_string(Contrato) + ", '" + (Complementar ? "S" : "") + "'";
        const int Eventos = Sorteio.Entre(1, 7);
        for (int J = 0; J < Eventos; ++J) {
            Acrescentar(Linhas, Chave + ", " +
                                    Evento(Sorteio.Chance(30), Sorteio.Entre(29, 53), Sorteio.Entre(100, 120),
                                           Sorteio.Entre(0, 900000), Sorteio.Entre(0, 30)));
        }
        if (!Complementar && Sorteio.Chance(400)) {
            Acrescentar(
                Maes, std::to_string(Empresa) + ", " + std::to_string(Contrato) + ", 'Mãe " + std::to_string(I) + "'");
        }
        if (!Complementar && Sorteio.Chance(200)) {
            Acrescentar(Pensoes, std::to_string(Empresa) + ", " + std::to_string(Contrato) + ", 1, 'S', " +
                                     std::to_string(Sorteio.Entre(1, 40)) + ".5");
        }
    }
    return Insercoes(Linhas, Maes, Pensoes);
}

// The trace without its progress lines, the one thing that differs with the workers.
std::string SemProgresso(const std::string& Trace)
{
    std::string Resto;
    for (const std::string& Linha : Linhas(Trace)) {
        if (Linha.rfind("{\"evento\":\"progresso\"", 0) != 0) {
            Resto += Linha + "\n";
        }
    }
    return Resto;
}

// What a person reads of a PDF: its page count and every page's text.
std::string PaginasETextos(const std::string& Pdf)
{
    const TComando Paginas = ExecutarComando("pdfinfo " + CitadoNoShell(Pdf) + " | grep '^Pages:'");
    const TComando Texto = ExecutarComando("pdftotext -layout " + CitadoNoShell(Pdf) + " -");
    EXPECT_EQ(Paginas.Saida, 0) << Paginas.Stdout;
    EXPECT_EQ(Texto.Saida, 0) << Texto.Stdout;
    return Paginas.Stdout + Texto.Stdout;
}

// What a run of that format wrote to Saida, as the comparison reads it.
std::string Lido(const std::string& Formato, const std::string& Saida)
{
    if (Formato == "pdf") {
        return PaginasETextos(Saida);
    }
    const std::string Bytes = LerArquivo(Saida);
    return Formato == "jsonl" ? SemProgresso(Bytes) : Bytes;
}

// Prints with N workers to a file of the folder; the exit status and stderr come back in Resultado.
std::string Imprimir(const TPastaTemporaria& Pasta, std::vector<std::string> Argumentos, const std::string& Formato,
                     int Trabalhadores, TResultado& Resultado)
{
    const std::string Saida = Pasta.Caminho("saida-" + std::to_string(Trabalhadores) + "." + Formato);
    Argumentos.insert(Argumentos.end(),
                      {"--formato", Formato, "--paralelo", std::to_string(Trabalhadores), "--saida", Saida});
    Resultado = ExecutarNrwhost(Argumentos);
    return Lido(Formato, Saida);
}

const std::vector<std::string> Formatos = {"jsonl", "texto", "html", "pdf"};

// A template and a form of the fixture's columns: the copy and the supplementary mark, which a writer numbers
// across a contract's copies; the previous contract's amount that the first copy's section 8 still sees; the
// mother, the pension and the amounts.
const char* const Modelo = R"([secao 8]
== {c:CodigoEmpresa}/{c:CodigoFuncContr} {r:complementar} {r:via} (antes: {p:C0})
[secao 11]
mãe {p:pNomeMae} pensão {p:pPercValor} saque {p:pCodigoSaque}
[secao 12]
{p:C0} {p:C1} {p:C12} {p:C13} {p:C20} {p:C30}
[secao 13]
{p:C40} {p:C41}
)";

const char* const Formulario = R"(titulo Recibos
fonte DejaVu Sans
minimo 5

[secao 8]
texto 10 10 190 10 | {c:CodigoEmpresa}/{c:CodigoFuncContr} {r:complementar} {r:via} | esquerda | 10
texto 10 20 190 10 | antes: {p:C0} | esquerda | 10
[secao 11]
caixa 10 40 190 9 | 01 | Mãe | {p:pNomeMae}
caixa 10 50 190 9 | 02 | Pensão | {p:pPercValor}
[secao 12]
caixa 10 60 90 9 | 03 | C0 | {p:C0}
caixa 100 60 90 9 | 04 | C13 | {p:C13}
caixa 10 70 90 9 | 05 | C20 | {p:C20}
[secao 13]
caixa 10 80 90 9 | 06 | C41 | {p:C41}
)";

// --banco, and the template or form of the fixture's columns that the format lays out, written in the folder.
std::vector<std::string> ArgumentosDoFormato(const TPastaTemporaria& Pasta, const std::string& Formato,
                                             const std::string& Banco)
{
    EscreverArquivo(Pasta.Caminho("recibo.modelo"), Modelo);
    EscreverArquivo(Pasta.Caminho("recibo.formulario"), Formulario);
    if (Formato == "texto") {
        return {"--banco", Banco, "--modelo", Pasta.Caminho("recibo.modelo")};
    }
    if (Formato == "jsonl") {
        return {"--banco", Banco};
    }
    return {"--banco", Banco, "--formulario", Pasta.Caminho("recibo.formulario")};
}

class Igualdade : public ::testing::TestWithParam<std::tuple<TMotor, std::string>> {};

TEST_P(Igualdade, DoisEQuatroTrabalhadoresImprimemOQueUmImprime)
{
    const auto& [Motor, Formato] = GetParam();
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, Contratos(300), Motor);
    std::vector<std::string> Argumentos = ArgumentosDoFormato(Pasta, Formato, Banco);
    Argumentos.insert(Argumentos.end(), {"--param", "pCopias=2"});
    TResultado Um;
    const std::string Esperado = Imprimir(Pasta, Argumentos, Formato, 1, Um);
    ASSERT_EQ(Um.Saida, 0) << Um.Stderr;
    ASSERT_NE(Um.Stderr.find("aviso: O Evento 150"), std::string::npos) << Um.Stderr;

    for (const int Trabalhadores : {2, 4}) {
        TResultado Varios;
        const std::string Obtido = Imprimir(Pasta, Argumentos, Formato, Trabalhadores, Varios);
        EXPECT_EQ(Varios.Saida, 0) << Varios.Stderr;
        EXPECT_EQ(Varios.Stderr, Um.Stderr) << Trabalhadores << " trabalhadores";
        EXPECT_TRUE(Obtido == Esperado) << Trabalhadores << " trabalhadores: a saída difere da de um só";
        if (Formato == "pdf") {
            // The workers' documents joined into one are a sound PDF.
            const TComando Verificacao = ExecutarComando(
                "qpdf --check " + CitadoNoShell(Pasta.Caminho("saida-" + std::to_string(Trabalhadores) + ".pdf")));
            EXPECT_EQ(Verificacao.Saida, 0) << Verificacao.Stdout;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formatos, Igualdade, ::testing::Combine(Motores(), ::testing::ValuesIn(Formatos)),
                         [](const auto& Info) {
                             return NomeMotor(std::get<0>(Info.param)) + "_" + std::get<1>(Info.param);
                         });

// Random databases around the shares' edges: contracts that fill the shares exactly (256: eight of 32, two of
// pdf's 128), one more, and a count of no particular shape; three workers, whose turns do not divide the shares.
class IgualdadeSorteada : public ::testing::TestWithParam<std::tuple<TMotor, std::string, int>> {};

TEST_P(IgualdadeSorteada, TresTrabalhadoresImprimemOQueUmImprime)
{
    const auto& [Motor, Formato, Quantidade] = GetParam();
    const TPastaTemporaria Pasta;
    const std::string Banco =
        CriarBanco(Pasta, ContratosSorteados(Quantidade, static_cast<std::uint64_t>(Quantidade)), Motor);
    const std::vector<std::string> Argumentos = ArgumentosDoFormato(Pasta, Formato, Banco);
    TResultado Um;
    const std::string Esperado = Imprimir(Pasta, Argumentos, Formato, 1, Um);
    ASSERT_EQ(Um.Saida, 0) << Um.Stderr;

    TResultado Tres;
    const std::string Obtido = Imprimir(Pasta, Argumentos, Formato, 3, Tres);
    EXPECT_EQ(Tres.Saida, 0) << Tres.Stderr;
    EXPECT_EQ(Tres.Stderr, Um.Stderr);
    EXPECT_TRUE(Obtido == Esperado) << "a saída difere da de um só";
}

INSTANTIATE_TEST_SUITE_P(Bancos, IgualdadeSorteada,
                         ::testing::Combine(Motores(), ::testing::ValuesIn(Formatos), ::testing::Values(256, 257, 317)),
                         [](const auto& Info) {
                             return NomeMotor(std::get<0>(Info.param)) + "_" + std::to_string(std::get<2>(Info.param)) +
                                    "_" + std::get<1>(Info.param);
                         });

// The sample's five contracts are fewer than a share: one worker prints them all, the others none.
TEST(Exemplo, TresTrabalhadoresImprimemOsRecibosDoExemploComoUm)
{
    const TPastaTemporaria Pasta;
    for (const std::string& Formato : Formatos) {
        TResultado Um;
        TResultado Tres;
        const std::string Esperado = Imprimir(Pasta, {}, Formato, 1, Um);
        EXPECT_EQ(Imprimir(Pasta, {}, Formato, 3, Tres), Esperado) << Formato;
        EXPECT_EQ(Tres.Saida, 0) << Tres.Stderr;
        EXPECT_EQ(Tres.Stderr, Um.Stderr) << Formato;
    }
}

// Values of every kind in the main query's columns (huge integers, reals, NULL, empty texts, texts with NUL bytes)
// reach the workers' writers as they reach a single run's: the rows travel packed from the engine's row.
TEST(ValoresDaConsulta, QuatroTrabalhadoresEscrevemOsValoresComoUm)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, Contratos(200) + R"(
        UPDATE ConsultaSQL SET Texto =
           'SELECT CodigoEmpresa, CodigoFuncContr, Complementar, DiasSaldoSalario, DiasTrab, CodigoSaque,
                   AvosFeriasProp, TipoEvento, CampoRescisao, CodigoEvento, CodigoEstrut, ValorEvento, ReferEvento,
                   DATARESC,
                   CASE WHEN Id % 5 = 0 THEN NULL ELSE 9223372036854775807 - Id END AS Grande,
                   -9223372036854775808 + Id AS Menor, Id * 0.1 AS Real, 1e300 / Id AS Enorme,
                   CASE Id % 3 WHEN 0 THEN '''' WHEN 1 THEN ''Conceição'' END AS Texto,
                   CAST(x''41004200'' AS TEXT) || Id AS ComNul
              FROM Linha ORDER BY Id'
         WHERE Nome = 'ReciboRescisao';
    )");
    EscreverArquivo(Pasta.Caminho("valores.modelo"), R"([secao 8]
== {c:CodigoEmpresa}/{c:CodigoFuncContr} {c:Grande} {c:Menor} {c:Real} {c:Enorme} [{c:Texto}] [{c:ComNul}]
[secao 12]
{c:Grande} {c:Menor} {c:Real} {c:Enorme} [{c:Texto}] [{c:ComNul}] {p:C0}
)");
    const std::vector<std::string> Argumentos = {"--banco", Banco, "--modelo", Pasta.Caminho("valores.modelo")};
    TResultado Um;
    const std::string Esperado = Imprimir(Pasta, Argumentos, "texto", 1, Um);
    ASSERT_EQ(Um.Saida, 0) << Um.Stderr;
    ASSERT_NE(Esperado.find("9223372036854775806"), std::string::npos) << Esperado.substr(0, 2000);
    ASSERT_NE(Esperado.find("[Conceição]"), std::string::npos);

    TResultado Quatro;
    const std::string Obtido = Imprimir(Pasta, Argumentos, "texto", 4, Quatro);
    EXPECT_EQ(Quatro.Saida, 0) << Quatro.Stderr;
    EXPECT_EQ(Quatro.Stderr, Um.Stderr);
    EXPECT_TRUE(Obtido == Esperado) << "a saída difere da de um só";
}

class ValorRecusado : public ::testing::TestWithParam<const char*> {};

TEST_P(ValorRecusado, Sai2DizendoOQueAOpcaoAceitaSemEscreverNada)
{
    const TPastaTemporaria Pasta;
    const std::string Saida = Pasta.Caminho("saida.jsonl");
    const TResultado Resultado =
        ExecutarNrwhost({"--formato", "jsonl", "--saida", Saida, std::string("--paralelo=") + GetParam()});

    EXPECT_EQ(Resultado.Saida, 2);
    EXPECT_NE(Resultado.Stderr.find("A opção --paralelo pede o número de trabalhadores, um inteiro de 1 a 64, não '" +
                                    std::string(GetParam()) + "'."),
              std::string::npos)
        << Resultado.Stderr;
    EXPECT_FALSE(Existe(Saida));
}

INSTANTIATE_TEST_SUITE_P(Valores, ValorRecusado, ::testing::Values("0", "65", "-2", "dois", "02", "", "4 ", "1e2"),
                         [](const auto& Info) { return "Caso" + std::to_string(Info.index); });

// A failure in one contract: with the workers the output is exactly a single run's, the receipts before it, the
// error line and the exit status. The contracts: inside a share, the last of a share (which the next share's
// worker also prints unseen before its own), and the first.
class FalhaDeTrabalhador : public ::testing::TestWithParam<std::tuple<TMotor, int, std::string>> {};

TEST_P(FalhaDeTrabalhador, AsSaidasSaoAsDeUmSoTrabalhadorAteOErro)
{
    const auto& [Motor, Indice, Formato] = GetParam();
    const TPastaTemporaria Pasta;
    // The contract's mother's-name query overflows; the others run as usual.
    const std::string Banco = CriarBanco(
        Pasta,
        Contratos(300) +
            "UPDATE ConsultaSQL SET Texto = 'SELECT 0, CASE WHEN :pCodigoFuncContr = " + std::to_string(100 + Indice) +
            " THEN CAST(abs(-9223372036854775807 - 1) AS TEXT) ELSE ''Maria'' END' WHERE Nome = 'Dependente02';",
        Motor);
    TResultado Um;
    const std::vector<std::string> Argumentos = ArgumentosDoFormato(Pasta, Formato, Banco);
    const std::string Esperado = Imprimir(Pasta, Argumentos, Formato, 1, Um);
    ASSERT_EQ(Um.Saida, 1) << Um.Stderr;

    for (const int Trabalhadores : {2, 4}) {
        TResultado Varios;
        EXPECT_EQ(Imprimir(Pasta, Argumentos, Formato, Trabalhadores, Varios), Esperado) << Trabalhadores;
        EXPECT_EQ(Varios.Saida, 1) << Varios.Stderr;
        EXPECT_EQ(Varios.Stderr, Um.Stderr);
    }
}

INSTANTIATE_TEST_SUITE_P(Contratos, FalhaDeTrabalhador,
                         ::testing::Combine(Motores(), ::testing::Values(150, 127, 0),
                                            ::testing::Values(std::string("jsonl"), std::string("pdf"))),
                         [](const auto& Info) {
                             return NomeMotor(std::get<0>(Info.param)) + "_contrato" +
                                    std::to_string(std::get<1>(Info.param)) + "_" + std::get<2>(Info.param);
                         });

// Reading the main query fails at a row (a column that overflows where the condition holds, computed as the row is
// read): with the workers the output is exactly a single run's, the receipts before the row, the error and the
// exit status. The row: the first of a contract inside a share, the first of a share (of 32 and of pdf's 128), one
// inside a contract. On SQLite, which reads the fixture's query in the table's order, the failure comes mid-query.
class FalhaAoLerAConsulta
    : public ::testing::TestWithParam<std::tuple<std::tuple<const char*, const char*>, std::string>> {};

TEST_P(FalhaAoLerAConsulta, AsSaidasSaoAsDeUmSoTrabalhadorAteALinhaQueFalhou)
{
    const auto& [Caso, Formato] = GetParam();
    const std::string Condicao = std::get<1>(Caso);
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(
        Pasta,
        Contratos(300) + "UPDATE ConsultaSQL SET Texto = replace(Texto, 'FROM Linha', ', CASE WHEN " + Condicao +
            " THEN abs(-9223372036854775807 - CodigoEmpresa / CodigoEmpresa) ELSE 0 END AS Estouro FROM Linha') "
            "WHERE Nome = 'ReciboRescisao';",
        TMotor::SQLite);
    const std::vector<std::string> Argumentos = ArgumentosDoFormato(Pasta, Formato, Banco);
    TResultado Um;
    const std::string Esperado = Imprimir(Pasta, Argumentos, Formato, 1, Um);
    ASSERT_EQ(Um.Saida, 1) << Um.Stderr;
    ASSERT_NE(Um.Stderr.find("integer overflow"), std::string::npos) << Um.Stderr;
    if (Formato == "jsonl") {
        ASSERT_NE(Esperado.find("\"evento\":\"secao\""), std::string::npos) << "nada foi impresso antes da falha";
    }

    for (const int Trabalhadores : {2, 4}) {
        TResultado Varios;
        EXPECT_TRUE(Imprimir(Pasta, Argumentos, Formato, Trabalhadores, Varios) == Esperado)
            << Trabalhadores << " trabalhadores: a saída difere da de um só";
        EXPECT_EQ(Varios.Saida, 1) << Varios.Stderr;
        EXPECT_EQ(Varios.Stderr, Um.Stderr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Linhas, FalhaAoLerAConsulta,
    ::testing::Combine(::testing::Values(std::make_tuple("DentroDoTrecho", "CodigoFuncContr = 250"),
                                         std::make_tuple("InicioDoTrecho", "CodigoFuncContr = 228"),
                                         std::make_tuple("DentroDoContrato",
                                                         "Id = (SELECT min(Id) + 1 FROM Linha WHERE "
                                                         "CodigoFuncContr = 223)")),
                       ::testing::Values(std::string("jsonl"), std::string("pdf"))),
    [](const auto& Info) { return std::string(std::get<0>(std::get<0>(Info.param))) + "_" + std::get<1>(Info.param); });

// The server's sessions of nrwhost on the test's database; 0 once every one has gone (closing is asynchronous on
// the server's side, so it is waited for a little).
std::string SessoesRestantes(const std::string& Banco)
{
    const std::string Consulta =
        "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'nrwhost' AND "
        "datname = current_database() AND pid <> pg_backend_pid()";
    std::string Quantas = ValorNoServidor(Banco, Consulta);
    const auto Limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Quantas != "0" && std::chrono::steady_clock::now() < Limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Quantas = ValorNoServidor(Banco, Consulta);
    }
    return Quantas;
}

// The run's trace as it came: the lines read while it ran, then the rest once it ended.
std::string AteOFim(TNrwhostEmExecucao& Execucao, std::string Lidas, int& Saida)
{
    std::string Resto;
    Saida = Execucao.Esperar(Resto);
    return Lidas + Resto;
}

// A trace of the run, up to but without its last line, is the start of the full trace of a single run. Cancelado:
// the run was stopped, which a single run also does between receipts.
void ExigirComecoDe(const std::string& Completo, const std::string& Parcial, const std::string& Ultima, bool Cancelado)
{
    const std::string SemFim = SemProgresso(Parcial);
    ASSERT_GE(SemFim.size(), Ultima.size() + 1);
    ASSERT_EQ(SemFim.substr(SemFim.size() - Ultima.size() - 1), Ultima + "\n");
    const std::string Antes = SemFim.substr(0, SemFim.size() - Ultima.size() - 1);
    EXPECT_FALSE(Antes.empty());
    EXPECT_EQ(Completo.compare(0, Antes.size(), Antes), 0) << "o que foi escrito não é o começo da impressão completa";
    if (!Cancelado) {
        return;
    }
    // The receipts kept are whole: the output stops after a copy's page end, or after the next contract's header.
    const std::string UltimaPagina = "{\"evento\":\"fim_pagina\"}\n";
    const std::size_t Fim = Antes.rfind(UltimaPagina);
    ASSERT_NE(Fim, std::string::npos);
    EXPECT_EQ(Antes.substr(Fim + UltimaPagina.size()).find("\"secao\""), std::string::npos);
}

class Interrupcao : public ::testing::TestWithParam<TMotor> {};

// Contracts for more shares than four workers may run ahead of the one being written (twice their number, a
// share being 32 contracts): with the output held, every worker ends up waiting for its turn.
constexpr int AlemDaJanela = 640;

// The output pipe is not read after the first line, so the run waits on it with the workers ahead of it; Ctrl-C
// then stops them all.
TEST_P(Interrupcao, CtrlCComQuatroTrabalhadoresSai130ComOsRecibosAteEntaoESemSessoes)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, Contratos(AlemDaJanela), GetParam());
    TResultado Um;
    const std::string Completo = Imprimir(Pasta, {"--banco", Banco}, "jsonl", 1, Um);
    ASSERT_EQ(Um.Saida, 0) << Um.Stderr;

    TNrwhostEmExecucao Execucao(Pasta, {"--banco", Banco, "--formato", "jsonl", "--paralelo", "4"});
    const auto Primeira = Execucao.LerLinha();
    ASSERT_TRUE(Primeira.has_value());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Execucao.Sinalizar(SIGINT);
    int Saida = -1;
    const std::string Trace = AteOFim(Execucao, *Primeira + "\n", Saida);

    EXPECT_EQ(Saida, 130) << Execucao.Stderr();
    ExigirComecoDe(Completo, Trace, "{\"evento\":\"cancelado\"}", true);
    EXPECT_NE(Execucao.Stderr().find("nrwhost: interrompido com Ctrl-C; os recibos já escritos foram mantidos."),
              std::string::npos)
        << Execucao.Stderr();
    if (GetParam() == TMotor::PostgreSQL) {
        EXPECT_EQ(SessoesRestantes(Banco), "0");
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Interrupcao, Motores(), [](const auto& Info) { return NomeMotor(Info.param); });

// Every session of the run is cut while it waits on its output: the workers fail at their next statement, the
// shares before the first failure stay, the trace ends with the error, and no session is left.
TEST(ConexaoCortada, QuatroTrabalhadoresSaem1ComOsRecibosAteEntaoEOErro)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, Contratos(AlemDaJanela), TMotor::PostgreSQL);
    TResultado Um;
    const std::string Completo = Imprimir(Pasta, {"--banco", Banco}, "jsonl", 1, Um);
    ASSERT_EQ(Um.Saida, 0) << Um.Stderr;

    TNrwhostEmExecucao Execucao(Pasta, {"--banco", Banco, "--formato", "jsonl", "--paralelo", "4"});
    const auto Primeira = Execucao.LerLinha();
    ASSERT_TRUE(Primeira.has_value());
    // The coordinator's session and the four workers'.
    EXPECT_EQ(ValorNoServidor(Banco,
                              "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                              "WHERE application_name = 'nrwhost' AND datname = current_database()"),
              "5");
    int Saida = -1;
    const std::string Trace = AteOFim(Execucao, *Primeira + "\n", Saida);

    EXPECT_EQ(Saida, 1) << Execucao.Stderr();
    const std::vector<TEventoTrace> Eventos = LerTrace(Trace);
    ASSERT_FALSE(Eventos.empty());
    ASSERT_EQ(Eventos.back().Evento, "erro");
    const std::string Mensagem = Eventos.back().Campo("mensagem");
    EXPECT_NE(Mensagem.find("A conexão com o servidor PostgreSQL em " NRW_PG_PASTA ":5432"), std::string::npos)
        << Mensagem;
    const std::string Ultima = Linhas(SemProgresso(Trace)).back();
    ExigirComecoDe(Completo, Trace, Ultima, false);
    EXPECT_NE(Execucao.Stderr().find("erro: " + Mensagem), std::string::npos) << Execucao.Stderr();
    EXPECT_EQ(SessoesRestantes(Banco), "0");
}

}  // namespace
