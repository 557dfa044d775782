// The tests' launcher: what the program gets (its streams, its environment, the size cap) and what the test is told.
#include "tests/suporte/Processo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "tests/suporte/ArquivosDeTeste.h"

namespace {

using ::testing::HasSubstr;

// A file in the test's temporary folder, removed when the test ends.
class ArquivoDoTeste : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(Caminho); }
    // The process id in the name keeps test programs running at the same time from writing to each
    // other's file.
    const std::string Caminho = ::testing::TempDir() + "/processo_test_" + std::to_string(::getpid());
};

TEST_F(ArquivoDoTeste, OProgramaRecebeAsVariaveisEOsFluxosEDevolveASaida)
{
    // Set in the test's own environment first, so that reading "trocada" below proves the given
    // value replaced an existing one rather than just being added.
    ASSERT_EQ(setenv("NRW_PROCESSO_TESTE", "do teste", 1), 0);
    EscreverArquivo(Caminho, "antes\n");
    TProcesso Processo;
    // Standard input is /dev/null, so read meets end of file at once and fails, which makes the
    // shell print "vazia". The status 3 cannot be mistaken for success or for a signal.
    Processo.Argumentos = {"/bin/sh", "-c", "echo \"$NRW_PROCESSO_TESTE $NRW_OUTRA\"; read L || echo vazia; exit 3"};
    Processo.Variaveis = {"NRW_PROCESSO_TESTE=trocada", "NRW_OUTRA=nova"};
    // Both streams append to one file that already has a line, so "antes" survives only if neither
    // of them truncates it.
    Processo.Stdout = {Caminho, true, -1};
    Processo.Stderr = {Caminho, true, -1};
    EXPECT_EQ(AguardarFim(Lancar(Processo)), 3);
    EXPECT_EQ(LerArquivo(Caminho), "antes\ntrocada nova\nvazia\n");
    unsetenv("NRW_PROCESSO_TESTE");
}

TEST_F(ArquivoDoTeste, OLimiteDeTamanhoTerminaOProgramaComoOShell)
{
    TProcesso Processo;
    Processo.Argumentos = {"/bin/sh", "-c", "head -c 5000 /dev/zero"};
    Processo.Stdout.Arquivo = Caminho;
    Processo.Stderr.Arquivo = "/dev/null";
    Processo.LimiteArquivo = 1000;
    // Whether the shell replaces itself with head or waits for it as a child, the result is the
    // same sum: AguardarFim adds the 128 in the first case, the shell in the second.
    EXPECT_EQ(AguardarFim(Lancar(Processo)), 128 + SIGXFSZ);
    EXPECT_EQ(LerArquivo(Caminho).size(), 1000u);
}

TEST(Processo, UmProgramaQueNaoExisteFalhaNoTesteNomeandoO)
{
    TProcesso Processo;
    Processo.Argumentos = {"/nao/existe/nrwhost"};
    Processo.Stdout.Arquivo = "/dev/null";
    Processo.Stderr.Arquivo = "/dev/null";
    try {
        Lancar(Processo);
        FAIL() << "iniciou um programa que não existe";
    } catch (const std::runtime_error& Falha) {
        EXPECT_THAT(Falha.what(), HasSubstr("/nao/existe/nrwhost: não foi possível executá-lo: "));
    }
    // This program exists, so the missing folder of the output file is the only reason left to
    // fail.
    Processo.Argumentos = {"/bin/true"};
    Processo.Stdout.Arquivo = "/nao/existe/saida";
    try {
        Lancar(Processo);
        FAIL() << "iniciou sem a saída pedida";
    } catch (const std::runtime_error& Falha) {
        EXPECT_THAT(Falha.what(), HasSubstr("/bin/true: não foi possível abrir a saída padrão: "));
    }
}

}  // namespace
