// A database nrwhost cannot read: held under an exclusive lock by another program, or damaged. Before anything is
// printed that is a refusal (exit 2) naming the file, and no output file is left behind.
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"

namespace {

// Another program's connection in the middle of a write: it holds the exclusive lock until it lets go.
class TBloqueioExclusivo {
public:
    explicit TBloqueioExclusivo(const std::string& Banco)
    {
        if (sqlite3_open_v2(Banco.c_str(), &FConexao, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(FConexao, "BEGIN EXCLUSIVE; UPDATE Linha SET ValorEvento = ValorEvento * 2", nullptr, nullptr,
                         nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "não bloqueou " << Banco << ": " << sqlite3_errmsg(FConexao);
        }
    }
    ~TBloqueioExclusivo() { sqlite3_close(FConexao); }  // rolls back what was left open
    TBloqueioExclusivo(const TBloqueioExclusivo&) = delete;
    TBloqueioExclusivo& operator=(const TBloqueioExclusivo&) = delete;

    void Liberar() { EXPECT_EQ(sqlite3_exec(FConexao, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK); }

private:
    sqlite3* FConexao = nullptr;
};

// The wait for a locked database, set for one test; nrwhost reads it from the environment it inherits.
class TEsperaBloqueio {
public:
    explicit TEsperaBloqueio(const char* Ms) { setenv("NRW_ESPERA_BLOQUEIO_MS", Ms, 1); }
    ~TEsperaBloqueio() { unsetenv("NRW_ESPERA_BLOQUEIO_MS"); }
    TEsperaBloqueio(const TEsperaBloqueio&) = delete;
    TEsperaBloqueio& operator=(const TEsperaBloqueio&) = delete;
};

// Whether the process has File open: it got as far as opening the database.
bool TemAberto(pid_t Pid, const std::string& Arquivo)
{
    std::error_code Erro;
    const auto Alvo = std::filesystem::canonical(Arquivo, Erro);
    for (std::filesystem::directory_iterator Item("/proc/" + std::to_string(Pid) + "/fd", Erro), Fim;
         !Erro && Item != Fim; Item.increment(Erro)) {
        std::error_code ErroLink;
        if (std::filesystem::read_symlink(Item->path(), ErroLink) == Alvo) {
            return true;
        }
    }
    return false;
}

TEST(BancoBloqueado, EnquantoOutroProgramaEscreveRecusaComSaida2NomeandoOArquivo)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, TresContratos);
    const std::string Saida = Pasta.Caminho("recibos.jsonl");
    const TBloqueioExclusivo Bloqueio(Banco);
    const TEsperaBloqueio Espera("300");

    const auto Inicio = std::chrono::steady_clock::now();
    const TResultado Resultado = ExecutarNrwhost({"--banco", Banco, "--formato", "jsonl", "--saida", Saida});
    const auto Duracao = std::chrono::steady_clock::now() - Inicio;

    EXPECT_EQ(Resultado.Saida, 2);
    EXPECT_EQ(Resultado.Stderr.rfind("nrwhost: ", 0), 0u) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find("'" + Banco + "'"), std::string::npos) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find("bloqueado por outro programa e continuou assim depois de 300 milissegundos"),
              std::string::npos)
        << Resultado.Stderr;
    EXPECT_GE(Duracao, std::chrono::milliseconds(300));
    EXPECT_FALSE(Existe(Saida));
}

TEST(BancoBloqueado, UmBloqueioBreveEEsperadoEAImpressaoSegue)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, TresContratos);
    TBloqueioExclusivo Bloqueio(Banco);
    // Far longer than the lock is held, however slow the machine.
    const TEsperaBloqueio Espera("60000");
    TNrwhostEmExecucao Execucao(Pasta, {"--banco", Banco, "--formato", "jsonl"});
    // Released only once nrwhost has the database open: from there on its first read meets the lock.
    const auto Limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!TemAberto(Execucao.Pid(), Banco) && std::chrono::steady_clock::now() < Limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(TemAberto(Execucao.Pid(), Banco)) << "o nrwhost não abriu o banco";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Bloqueio.Liberar();

    std::string Trace;
    EXPECT_EQ(Execucao.Esperar(Trace), 0) << Execucao.Stderr();
    EXPECT_EQ(Eventos(LerTrace(Trace), "fim_pagina").size(), 3u);
    // The other program's change was rolled back: the receipts show the values as they stand.
    ASSERT_EQ(Secoes(LerTrace(Trace), 12).size(), 3u);
    EXPECT_EQ(Secoes(LerTrace(Trace), 12)[0].Parametros.at("C0"), "           100,00");
}

TEST(BancoBloqueado, EsperaQueNaoEUmNumeroDeMilissegundosERecusada)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, TresContratos);
    for (const char* Valor : {"abc", "-1", "5s", "3600001"}) {
        const TEsperaBloqueio Espera(Valor);
        const TResultado Resultado = ExecutarNrwhost({"--banco", Banco, "--formato", "nenhum"});
        EXPECT_EQ(Resultado.Saida, 2) << Valor;
        EXPECT_NE(
            Resultado.Stderr.find("NRW_ESPERA_BLOQUEIO_MS deve ser um número de milissegundos de 0 a 3600000, não '" +
                                  std::string(Valor) + "'"),
            std::string::npos)
            << Resultado.Stderr;
    }
}

// Ways a file on disk gets damaged; each leaves the first bytes of a valid database with a template and a schema.
struct TDano {
    const char* Nome;
    std::string (*Aplicar)(const std::string& Bytes, std::size_t Pagina);
};

const TDano Danos[] = {
    {"CabecalhoSobrescrito",
     [](const std::string& Bytes, std::size_t) { return std::string(100, '\xab') + Bytes.substr(100); }},
    {"PaginasDepoisDaPrimeiraSobrescritas",
     [](const std::string& Bytes, std::size_t Pagina) {
         return Bytes.substr(0, Pagina) + std::string(Bytes.size() - Pagina, '\xab');
     }},
    {"CortadoDepoisDaPrimeiraPagina",
     [](const std::string& Bytes, std::size_t Pagina) { return Bytes.substr(0, Pagina); }},
    {"CortadoNoMeioDaPrimeiraPagina",
     [](const std::string& Bytes, std::size_t Pagina) { return Bytes.substr(0, Pagina / 2); }},
};

void PrintTo(const TDano& Dano, std::ostream* Saida) { *Saida << Dano.Nome; }

class BancoDanificado : public ::testing::TestWithParam<TDano> {};

TEST_P(BancoDanificado, RecusaComSaida2NomeandoOArquivoSemDeixarSaida)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, TresContratos);
    const std::string Bytes = LerArquivo(Banco);
    const std::size_t Pagina = (static_cast<unsigned char>(Bytes[16]) << 8) | static_cast<unsigned char>(Bytes[17]);
    ASSERT_GT(Bytes.size(), 2 * Pagina);
    EscreverArquivo(Banco, GetParam().Aplicar(Bytes, Pagina));
    const std::string Saida = Pasta.Caminho("recibos.jsonl");

    const TResultado Resultado = ExecutarNrwhost({"--banco", Banco, "--formato", "jsonl", "--saida", Saida});

    EXPECT_EQ(Resultado.Saida, 2);
    EXPECT_EQ(Resultado.Stderr.rfind("nrwhost: ", 0), 0u) << Resultado.Stderr;
    // As given, or as SQLite has it open: the full path with the links resolved.
    const std::string Canonico = std::filesystem::canonical(Banco).string();
    EXPECT_TRUE(Resultado.Stderr.find("'" + Banco + "'") != std::string::npos ||
                Resultado.Stderr.find("'" + Canonico + "'") != std::string::npos)
        << Resultado.Stderr;
    EXPECT_FALSE(Existe(Saida));
}

INSTANTIATE_TEST_SUITE_P(Falhas, BancoDanificado, ::testing::ValuesIn(Danos),
                         [](const auto& Dano) { return std::string(Dano.param.Nome); });

}  // namespace
