// Every receipt of the sample database, printed by nrwhost from the command line as a user runs it, on either
// engine. Its trace is compared with exemplo.jsonl, the expected output that was checked by hand against
// exemplo/exemplo.sql; a change to the sample, the plug-in or the host that moves any value shows here line by line.
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "refhost/dados/BancoSQLite.h"
#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Motores.h"

namespace {

const char* const AvisoDoExemplo =
    "aviso: O Evento 150 não é demonstrado na rescisão. Para demonstrar o evento, configure o Campo Rescisão no "
    "cadastro de Eventos. (empresa 7, contrato 2001)\n";

void CompararComOEsperado(const std::string& Trace)
{
    const auto Obtidas = Linhas(Trace);
    const auto Esperadas = Linhas(LerArquivo(NRW_TRACE_EXEMPLO));
    ASSERT_FALSE(Esperadas.empty()) << NRW_TRACE_EXEMPLO;
    for (std::size_t I = 0; I < std::min(Obtidas.size(), Esperadas.size()); ++I) {
        ASSERT_EQ(Obtidas[I], Esperadas[I]) << "linha " << I + 1 << " do trace";
    }
    EXPECT_EQ(Obtidas.size(), Esperadas.size());
}

// The sample script as the loader of the sample into a server converts it.
std::string ExemploParaPostgres()
{
    const std::unique_ptr<FILE, int (*)(FILE*)> Script(
        popen("bash " NRW_SCRIPTS "/carregar-exemplo-postgres.sh --converter", "r"), pclose);
    std::string Texto;
    char Bloco[4096];
    for (std::size_t Lidos; Script && (Lidos = fread(Bloco, 1, sizeof Bloco, Script.get())) > 0;) {
        Texto.append(Bloco, Lidos);
    }
    return Texto;
}

std::string BancoDoExemplo(const TPastaTemporaria& Pasta, TMotor Motor = TMotor::SQLite)
{
    if (Motor == TMotor::PostgreSQL) {
        return CriarBancoPostgres(Pasta, ExemploParaPostgres());
    }
    const std::string Caminho = Pasta.Caminho("exemplo.db");
    TBancoSQLite::CriarDeScript(Caminho, LerArquivo(NRW_EXEMPLO "/exemplo.sql"));
    return Caminho;
}

class Exemplo : public ::testing::TestWithParam<TMotor> {};

TEST_P(Exemplo, TraceDoBancoDeExemploEOEsperado)
{
    const TPastaTemporaria Pasta;
    const TResultado Resultado = ExecutarNrwhost({"--banco", BancoDoExemplo(Pasta, GetParam()), "--formato", "jsonl"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stderr, AvisoDoExemplo);
    CompararComOEsperado(Resultado.Stdout);
}

// Without --banco, nrwhost builds the sample database itself (or finds it built) and prints the same. Built in a
// cache folder of the test's own, so that no test run leaves it in the user's.
TEST(ExemploPadrao, SemBancoUsaOExemploConstruidoNoCache)
{
    const TPastaTemporaria Pasta;
    setenv("XDG_CACHE_HOME", Pasta.Caminho("cache").c_str(), 1);  // this test's process only
    const TResultado Resultado = ExecutarNrwhost({"--formato", "jsonl"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    CompararComOEsperado(Resultado.Stdout);
}

TEST_P(Exemplo, TextoPadraoTemOsSeisRecibos)
{
    const TPastaTemporaria Pasta;
    const TResultado Resultado = ExecutarNrwhost({"--banco", BancoDoExemplo(Pasta, GetParam())});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    std::size_t Recibos = 0;
    for (auto Pos = Resultado.Stdout.find("TERMO DE RESCISÃO"); Pos != std::string::npos;
         Pos = Resultado.Stdout.find("TERMO DE RESCISÃO", Pos + 1)) {
        ++Recibos;
    }
    EXPECT_EQ(Recibos, 6u);
    for (const char* Nome : {"Maria Aparecida Souza", "João Carlos Pereira", "Ana Lúcia Ferreira",
                             "Carlos Eduardo Lima", "Beatriz Santos Oliveira", "30,5000", "30.819,54"}) {
        EXPECT_NE(Resultado.Stdout.find(Nome), std::string::npos) << Nome;
    }
}

TEST(ExemploPadrao, HtmlVaiParaOArquivoPedido)
{
    const TPastaTemporaria Pasta;
    const std::string Saida = Pasta.Caminho("recibos.html");
    const TResultado Resultado =
        ExecutarNrwhost({"--banco", BancoDoExemplo(Pasta), "--formato", "html", "--saida", Saida});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stdout, "");
    const std::string Html = LerArquivo(Saida);
    EXPECT_NE(Html.find("<html"), std::string::npos);
    EXPECT_NE(Html.find("Carlos Eduardo Lima"), std::string::npos);
    EXPECT_NE(Html.find("</html>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Motores, Exemplo, Motores(), [](const auto& Info) { return NomeMotor(Info.param); });

}  // namespace
