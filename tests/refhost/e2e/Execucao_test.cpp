// How a run ends: a failure inside the print request (exit 1) and Ctrl-C (exit 130) keep the receipts already
// written and close the output saying so; the progress bar shows only on a terminal.
#include <signal.h>

#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Motores.h"

namespace {

// Two contracts; the second one's twelfths need its termination date, which is not a date.
const char* const FalhaNoSegundoContrato = R"(
    INSERT INTO Linha (CodigoFuncContr, ValorEvento, CodigoEstrut, DATARESC) VALUES
        (10, 100, '01.01.01.01', '2024-05-31'),
        (11, 200, '01.01.01.01', 'sem data'),
        (11, 300, '05.15.01.01', 'sem data'),
        (12, 400, '01.01.01.01', '2024-05-31');
)";

class Execucao : public ::testing::TestWithParam<TMotor> {};

// A one-line template, so that the text output shows which receipts were written.

TEST_P(Execucao, FalhaNoMeioSai1ComOErroNoFimDoTraceEMantemOsRecibosAnteriores)
{
    const TPastaTemporaria Pasta;
    const TResultado Resultado =
        ExecutarNrwhost({"--banco", CriarBanco(Pasta, FalhaNoSegundoContrato, GetParam()), "--formato", "jsonl"});

    EXPECT_EQ(Resultado.Saida, 1);
    const auto Trace = LerTrace(Resultado.Stdout);
    ASSERT_FALSE(Trace.empty());
    const TEventoTrace& Ultima = Trace.back();
    EXPECT_EQ(Ultima.Evento, "erro");
    EXPECT_NE(Ultima.Campo("mensagem").find("sem data"), std::string::npos) << Ultima.Campo("mensagem");
    EXPECT_EQ(Resultado.Stderr, "erro: " + Ultima.Campo("mensagem") + "\n");
    // The first receipt is whole; nothing of the third was printed.
    EXPECT_EQ(Eventos(Trace, "fim_pagina").size(), 1u);
    ASSERT_EQ(Secoes(Trace, 12).size(), 1u);
    EXPECT_EQ(Secoes(Trace, 12)[0].Parametros.at("C0"), "           100,00");
}

TEST_P(Execucao, FalhaNoMeioMantemOArquivoDeTextoEDizQueFalhou)
{
    const TPastaTemporaria Pasta;
    EscreverArquivo(Pasta.Caminho("minimo.modelo"), ModeloMinimo);
    const std::string Saida = Pasta.Caminho("recibos.txt");
    const TResultado Resultado = ExecutarNrwhost({"--banco", CriarBanco(Pasta, FalhaNoSegundoContrato, GetParam()),
                                                  "--modelo", Pasta.Caminho("minimo.modelo"), "--saida", Saida});

    EXPECT_EQ(Resultado.Saida, 1);
    const std::string Texto = LerArquivo(Saida);
    EXPECT_NE(Texto.find("Recibo do contrato 10:            100,00"), std::string::npos) << Texto;
    EXPECT_EQ(Texto.find("Recibo do contrato 12"), std::string::npos) << Texto;
    EXPECT_NE(Texto.find("sem data"), std::string::npos) << Texto;
}

TEST_P(Execucao, CtrlCParaNoProximoProgressoFechaOTraceESai130)
{
    const TPastaTemporaria Pasta;
    // Enough contracts that the run cannot end before the test reads on: the pipe fills long before.
    TNrwhostEmExecucao Execucao(
        Pasta, {"--banco", CriarBanco(Pasta, MuitosContratos(5000), GetParam()), "--formato", "jsonl"});

    // The trace arrives while the run goes on: a progress line is there before the test interrupts.
    std::vector<TEventoTrace> Trace;
    while (const auto Linha = Execucao.LerLinha()) {
        Trace.push_back(LerLinhaTrace(*Linha));
        if (Trace.back().Evento == "progresso") {
            break;
        }
    }
    ASSERT_FALSE(Trace.empty());
    ASSERT_EQ(Trace.back().Evento, "progresso");
    Execucao.Sinalizar(SIGINT);
    std::string Resto;
    const int Saida = Execucao.Esperar(Resto);
    for (const auto& Linha : LerTrace(Resto)) {
        Trace.push_back(Linha);
    }

    EXPECT_EQ(Saida, 130);
    EXPECT_EQ(Trace.back().Evento, "cancelado");
    const auto Progressos = Eventos(Trace, "progresso");
    EXPECT_LT(std::stoi(Progressos.back().Campo("posicao")), 5000);
    // Every receipt printed is whole: as many page ends as sections 13, and the run stopped between receipts.
    EXPECT_EQ(Eventos(Trace, "fim_pagina").size(), Secoes(Trace, 13).size());
    EXPECT_EQ(Secoes(Trace, 8).size(), Secoes(Trace, 13).size());
    EXPECT_NE(Execucao.Stderr().find("Ctrl-C"), std::string::npos) << Execucao.Stderr();
}

TEST_P(Execucao, SemTerminalNoStderrNaoHaBarraDeProgresso)
{
    const TPastaTemporaria Pasta;
    const TResultado Resultado =
        ExecutarNrwhost({"--banco", CriarBanco(Pasta, MuitosContratos(300), GetParam()), "--formato", "nenhum"});
    EXPECT_EQ(Resultado.Saida, 0);
    EXPECT_EQ(Resultado.Stderr, "");
    EXPECT_EQ(Resultado.Stdout, "");
}

TEST_P(Execucao, ComTerminalNoStderrABarraApareceEFicaApagadaNoFim)
{
    const TPastaTemporaria Pasta;
    TNrwhostEmExecucao Execucao(
        Pasta, {"--banco", CriarBanco(Pasta, MuitosContratos(2000), GetParam()), "--formato", "nenhum"}, true);
    std::string Resto;
    EXPECT_EQ(Execucao.Esperar(Resto), 0);
    const std::string Terminal = Execucao.Stderr();
    EXPECT_NE(Terminal.find("/2000 linhas ("), std::string::npos) << Terminal;
    // However fast the rows go, the bar is redrawn a few times a second, not once per row.
    std::size_t Desenhos = 0;
    for (auto Pos = Terminal.find("linhas ("); Pos != std::string::npos; Pos = Terminal.find("linhas (", Pos + 1)) {
        ++Desenhos;
    }
    EXPECT_LT(Desenhos, 1000u);
    EXPECT_EQ(Terminal.substr(Terminal.size() - 4), "\r\033[K");
}

INSTANTIATE_TEST_SUITE_P(Motores, Execucao, Motores(), [](const auto& Info) { return NomeMotor(Info.param); });

}  // namespace
