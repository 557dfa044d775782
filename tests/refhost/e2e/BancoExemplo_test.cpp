// Where nrwhost builds the sample database when no --banco is given: in the user's cache folder, never beside the
// program (an installation may be read-only and is shared by every user).
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"

namespace {

// The sample databases in a folder.
std::vector<std::string> Bancos(const std::string& Pasta)
{
    // The error_code overload makes a folder that is not there give an empty list instead of an
    // exception, so the caller's count check fails with the folder's path in the message.
    std::vector<std::string> Nomes;
    std::error_code Erro;
    for (const auto& Entrada : std::filesystem::directory_iterator(Pasta, Erro)) {
        Nomes.push_back(Entrada.path().filename().string());
    }
    return Nomes;
}

// One setting of XDG_CACHE_HOME and where the database must then appear; nullopt means the
// variable is removed, which is a different case from an empty text.
struct TCasoCache {
    const char* Nome;
    std::optional<std::string> Xdg;  // relative to the test's folder when it does not start with '/'
    const char* PastaEsperada;       // relative to the test's folder
};

class CacheDoExemplo : public testing::TestWithParam<TCasoCache> {};

TEST_P(CacheDoExemplo, BancoConstruidoNaPastaDeCacheDoUsuario)
{
    const TPastaTemporaria Pasta;
    const TCasoCache& Caso = GetParam();
    std::optional<std::string> Xdg = Caso.Xdg;
    // A leading '/' is the case's way to ask for an absolute path, moved under the test's folder:
    // "/xdg" becomes <folder>/xdg. The empty and the relative values go through unchanged, since
    // being so is what they test.
    if (Xdg && !Xdg->empty() && Xdg->front() == '/') {
        Xdg = Pasta.Caminho(Xdg->substr(1));
    }
    // HOME is set in every case, so a fallback lands inside the test's folder and not in the real
    // user's cache. Neither casa nor xdg is created here: nrwhost has to make the whole path.
    const TVariavel Casa("HOME", Pasta.Caminho("casa"));
    const TVariavel Cache("XDG_CACHE_HOME", Xdg);

    const TResultado Primeira = ExecutarNrwhost({"--formato", "nenhum"});
    ASSERT_EQ(Primeira.Saida, 0) << Primeira.Stderr;
    const std::string Esperada = Pasta.Caminho(Caso.PastaEsperada);
    const auto Criados = Bancos(Esperada);
    // Stops the test here, because the lines below read Criados[0].
    ASSERT_EQ(Criados.size(), 1u) << Esperada;
    EXPECT_EQ(Criados[0].rfind("exemplo-", 0), 0u) << Criados[0];
    struct stat Info {};
    ASSERT_EQ(stat(Esperada.c_str(), &Info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(Info.st_mode & 0777, 0700u) << "a cache folder is the user's alone";

    // Found built at the next run: the same file, untouched.
    const auto Antes = std::filesystem::last_write_time(Esperada + "/" + Criados[0]);
    // The run is repeated under the same two variables, this time as jsonl so that its receipts
    // can be counted by their fim_pagina events.
    const TResultado Segunda = ExecutarNrwhost({"--formato", "jsonl"});
    ASSERT_EQ(Segunda.Saida, 0) << Segunda.Stderr;
    std::size_t Recibos = 0;
    for (auto Pos = Segunda.Stdout.find("fim_pagina"); Pos != std::string::npos;
         Pos = Segunda.Stdout.find("fim_pagina", Pos + 1)) {
        ++Recibos;
    }
    EXPECT_EQ(Recibos, 6u) << "the sample's six receipts";
    EXPECT_EQ(Bancos(Esperada), Criados);
    // The same name alone would not tell a reused database from one rebuilt in place; the time of
    // the last write does.
    EXPECT_EQ(std::filesystem::last_write_time(Esperada + "/" + Criados[0]), Antes);
}

INSTANTIATE_TEST_SUITE_P(Pastas, CacheDoExemplo,
                         testing::Values(TCasoCache{"Xdg", "/xdg", "xdg/nrw"},
                                         TCasoCache{"XdgAusente", std::nullopt, "casa/.cache/nrw"},
                                         TCasoCache{"XdgVazio", "", "casa/.cache/nrw"},
                                         TCasoCache{"XdgRelativoIgnorado", "relativo", "casa/.cache/nrw"}),
                         [](const testing::TestParamInfo<TCasoCache>& Info) { return Info.param.Nome; });

// A plain file stands where the cache's parent folder should be, so nrw cannot be created below
// it, whatever the user's permissions.
TEST(CacheDoExemplo, PastaQueNaoPodeSerCriadaRecusadaPeloNome)
{
    const TPastaTemporaria Pasta;
    const std::string Arquivo = Pasta.Caminho("arquivo");
    EscreverArquivo(Arquivo, "não é uma pasta");
    const TVariavel Cache("XDG_CACHE_HOME", Arquivo);
    const TResultado Resultado = ExecutarNrwhost({});
    EXPECT_EQ(Resultado.Saida, 2);
    EXPECT_EQ(Resultado.Stdout, "");
    EXPECT_NE(Resultado.Stderr.find("Pasta do banco de exemplo '" + Arquivo + "/nrw'"), std::string::npos)
        << Resultado.Stderr;
}

TEST(CacheDoExemplo, SemHomeNemXdgRecusado)
{
    // Both variables must go, as either one alone gives nrwhost a folder to build in.
    const TVariavel Casa("HOME", std::nullopt);
    const TVariavel Cache("XDG_CACHE_HOME", std::nullopt);
    const TResultado Resultado = ExecutarNrwhost({});
    EXPECT_EQ(Resultado.Saida, 2);
    EXPECT_EQ(Resultado.Stderr,
              "nrwhost: Sem pasta para o banco de exemplo: nem XDG_CACHE_HOME nem HOME estão definidos.\n");
}

// With --banco, no cache folder is touched.
TEST(CacheDoExemplo, ComBancoNadaECriadoNoCache)
{
    const TPastaTemporaria Pasta;
    const TVariavel Cache("XDG_CACHE_HOME", Pasta.Caminho("xdg"));
    // The empty SQL leaves the base tables without a row in Linha, and the run still ends with 0.
    const TResultado Resultado = ExecutarNrwhost({"--banco", CriarBanco(Pasta, ""), "--formato", "nenhum"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    // Looks for xdg itself, not xdg/nrw, so even an empty parent folder left behind fails the
    // test.
    EXPECT_FALSE(Existe(Pasta.Caminho("xdg")));
}

}  // namespace
