// SIGTERM (kill, a service manager stopping it) and SIGHUP (the terminal closing) end a run as Ctrl-C does: it stops
// at the next progress report, closes its output with the note that it was stopped, and exits 128 + the signal.
#include <signal.h>

#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"

namespace {

struct TCasoSinal {
    int Sinal;
    const char* Nome;
};

void PrintTo(const TCasoSinal& Caso, std::ostream* Saida) { *Saida << Caso.Nome; }

class PedidoParaParar : public ::testing::TestWithParam<TCasoSinal> {};

TEST_P(PedidoParaParar, ParaNoProximoProgressoFechaOTraceESai128MaisOSinal)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta,
                                         "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                                         "WHERE I < 5000) INSERT INTO Linha (CodigoFuncContr) SELECT I FROM N;");
    // The pipe fills long before 5000 receipts are written, so the run is still going when the signal comes.
    TNrwhostEmExecucao Execucao(Pasta, {"--banco", Banco, "--formato", "jsonl"});
    std::vector<TEventoTrace> Trace;
    while (const auto Linha = Execucao.LerLinha()) {
        Trace.push_back(LerLinhaTrace(*Linha));
        if (Trace.back().Evento == "progresso") {
            break;
        }
    }
    ASSERT_FALSE(Trace.empty());
    ASSERT_EQ(Trace.back().Evento, "progresso");

    Execucao.Sinalizar(GetParam().Sinal);
    std::string Resto;
    const int Saida = Execucao.Esperar(Resto);
    for (const auto& Linha : LerTrace(Resto)) {
        Trace.push_back(Linha);
    }

    EXPECT_EQ(Saida, 128 + GetParam().Sinal);
    EXPECT_EQ(Trace.back().Evento, "cancelado");
    EXPECT_LT(std::stoi(Eventos(Trace, "progresso").back().Campo("posicao")), 5000);
    EXPECT_EQ(Eventos(Trace, "fim_pagina").size(), Secoes(Trace, 13).size());
    EXPECT_NE(Execucao.Stderr().find(std::string("interrompido por ") + GetParam().Nome), std::string::npos)
        << Execucao.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Sinais, PedidoParaParar,
                         ::testing::Values(TCasoSinal{SIGTERM, "SIGTERM"}, TCasoSinal{SIGHUP, "SIGHUP"}),
                         [](const auto& Caso) { return std::string(Caso.param.Nome); });

}  // namespace
