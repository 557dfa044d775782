// The output file is replaced whole or not at all: a killed run leaves the old file as it was, and its temporary is
// removed by the next run to that name; a live run's temporary is not; the old file's permissions and a link to it
// are kept; devices are written directly.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "tests/refhost/seguranca/CopiaNrwhost.h"

namespace {

namespace fs = std::filesystem;

// The temporaries in the folder, whoever made them.
std::vector<std::string> Temporarios(const TPastaTemporaria& Pasta)
{
    std::vector<std::string> Achados;
    for (const auto& Nome : ConteudoDaPasta(Pasta.Caminho("."))) {
        if (Nome.find(".nrwhost-") != std::string::npos) {
            Achados.push_back(Nome);
        }
    }
    return Achados;
}

// Waits, a minute at most, until the run's temporary beside the output holds its first bytes.
bool EsperarPrimeiraEscrita(const TPastaTemporaria& Pasta)
{
    const auto Limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<std::string> Achados;
    while ((Achados = Temporarios(Pasta)).empty() || fs::file_size(Pasta.Caminho(Achados.front())) == 0) {
        if (std::chrono::steady_clock::now() >= Limite) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(SaidaSubstituida, ExecucaoMortaDeixaOArquivoAntigoEAProximaLimpaOTemporario)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, MuitosContratos(100000));
    const std::string Saida = Pasta.Caminho("recibos.jsonl");
    EscreverArquivo(Saida, SaidaAntiga);
    {
        TNrwhostEmExecucao Execucao(Pasta, {"--banco", Banco, "--formato", "jsonl", "--saida", Saida});
        // Killed as soon as it writes: a hundred thousand receipts take far longer than the wait for the first.
        ASSERT_TRUE(EsperarPrimeiraEscrita(Pasta)) << "nrwhost não começou a escrever";
        Execucao.Sinalizar(SIGKILL);
        std::string Resto;
        EXPECT_EQ(Execucao.Esperar(Resto), 128 + SIGKILL);
    }
    EXPECT_EQ(LerArquivo(Saida), SaidaAntiga);
    ASSERT_EQ(Temporarios(Pasta).size(), 1u);

    const TResultado Proxima =
        ExecutarNrwhost({"--banco", CriarBanco(Pasta, "INSERT INTO Linha DEFAULT VALUES;", "pequeno.db"), "--formato",
                         "jsonl", "--saida", Saida});
    EXPECT_EQ(Proxima.Saida, 0) << Proxima.Stderr;
    EXPECT_EQ(Eventos(LerTrace(LerArquivo(Saida)), "fim_pagina").size(), 1u);
    EXPECT_TRUE(Temporarios(Pasta).empty());
}

TEST(SaidaSubstituida, OTemporarioDeUmaExecucaoVivaFica)
{
    const TPastaTemporaria Pasta;
    const std::string Saida = Pasta.Caminho("recibos.txt");
    // This test's own process stands for a run still writing.
    const std::string Vivo = Pasta.Caminho(".recibos.txt.nrwhost-" + std::to_string(getpid()) + ".tmp");
    EscreverArquivo(Vivo, "recibos ainda a caminho\n");

    const TResultado Resultado = ExecutarNrwhost(
        {"--banco", CriarBanco(Pasta, "INSERT INTO Linha DEFAULT VALUES;"), "--saida", Saida, "--formato", "jsonl"});

    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(LerArquivo(Vivo), "recibos ainda a caminho\n");
    EXPECT_EQ(Temporarios(Pasta), std::vector<std::string>{fs::path(Vivo).filename().string()});
}

TEST(SaidaSubstituida, PermissoesDoArquivoAntigoELigacaoParaEleSaoMantidas)
{
    const TPastaTemporaria Pasta;
    const std::string Alvo = Pasta.Caminho("recibos.jsonl");
    EscreverArquivo(Alvo, SaidaAntiga);
    ASSERT_EQ(chmod(Alvo.c_str(), 0640), 0);
    fs::create_symlink("recibos.jsonl", Pasta.Caminho("ultimos.jsonl"));

    const TResultado Resultado = ExecutarNrwhost({"--banco", CriarBanco(Pasta, "INSERT INTO Linha DEFAULT VALUES;"),
                                                  "--formato", "jsonl", "--saida", Pasta.Caminho("ultimos.jsonl")});

    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_TRUE(fs::is_symlink(Pasta.Caminho("ultimos.jsonl")));
    EXPECT_EQ(Eventos(LerTrace(LerArquivo(Alvo)), "fim_pagina").size(), 1u);
    struct stat Info {};
    ASSERT_EQ(stat(Alvo.c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0640u);
    EXPECT_TRUE(Temporarios(Pasta).empty());
}

// ultimos.jsonl -> atual.jsonl -> recibos.jsonl: both links stay links, and the file at the end takes the receipts.
TEST(SaidaSubstituida, UmaCadeiaDeLigacoesLevaAoArquivoDoFim)
{
    const TPastaTemporaria Pasta;
    const std::string Alvo = Pasta.Caminho("recibos.jsonl");
    EscreverArquivo(Alvo, SaidaAntiga);
    fs::create_directory(Pasta.Caminho("links"));
    fs::create_symlink("../recibos.jsonl", Pasta.Caminho("links/atual.jsonl"));
    fs::create_symlink("links/atual.jsonl", Pasta.Caminho("ultimos.jsonl"));

    const TResultado Resultado = ExecutarNrwhost({"--banco", CriarBanco(Pasta, "INSERT INTO Linha DEFAULT VALUES;"),
                                                  "--formato", "jsonl", "--saida", Pasta.Caminho("ultimos.jsonl")});

    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_TRUE(fs::is_symlink(Pasta.Caminho("ultimos.jsonl")));
    EXPECT_TRUE(fs::is_symlink(Pasta.Caminho("links/atual.jsonl")));
    EXPECT_EQ(Eventos(LerTrace(LerArquivo(Alvo)), "fim_pagina").size(), 1u);
    EXPECT_TRUE(Temporarios(Pasta).empty());
}

// Stopped with SIGTERM, a run to a regular file still puts what it wrote, closed with the note that it was stopped,
// in place of the old file, as the message tells the user it did.
TEST(SaidaSubstituida, ExecucaoParadaPorSinalSubstituiOArquivoAntigoPeloQueEscreveu)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, MuitosContratos(100000));
    const std::string Saida = Pasta.Caminho("recibos.jsonl");
    EscreverArquivo(Saida, SaidaAntiga);
    TNrwhostEmExecucao Execucao(Pasta, {"--banco", Banco, "--formato", "jsonl", "--saida", Saida});
    ASSERT_TRUE(EsperarPrimeiraEscrita(Pasta)) << "nrwhost não começou a escrever";

    Execucao.Sinalizar(SIGTERM);
    std::string Resto;
    EXPECT_EQ(Execucao.Esperar(Resto), 128 + SIGTERM);

    EXPECT_NE(Execucao.Stderr().find("interrompido por SIGTERM; os recibos já escritos foram mantidos."),
              std::string::npos)
        << Execucao.Stderr();
    const std::vector<TEventoTrace> Trace = LerTrace(LerArquivo(Saida));
    ASSERT_FALSE(Trace.empty());
    EXPECT_EQ(Trace.back().Evento, "cancelado");
    EXPECT_TRUE(Temporarios(Pasta).empty());
}

TEST(SaidaSubstituida, DispositivoEEscritoDiretamente)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, "INSERT INTO Linha DEFAULT VALUES;");
    const TResultado PelaSaidaPadrao =
        ExecutarNrwhost({"--banco", Banco, "--formato", "jsonl", "--saida", "/dev/stdout"});
    EXPECT_EQ(PelaSaidaPadrao.Saida, 0) << PelaSaidaPadrao.Stderr;
    EXPECT_EQ(Eventos(LerTrace(PelaSaidaPadrao.Stdout), "fim_pagina").size(), 1u);
    // Renamed over, the device would become a file of receipts.
    EXPECT_EQ(ExecutarNrwhost({"--banco", Banco, "--formato", "jsonl", "--saida", "/dev/null"}).Saida, 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
