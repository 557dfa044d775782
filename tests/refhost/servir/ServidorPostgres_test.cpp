// The page's requests over the sample loaded into the tests' throwaway PostgreSQL server: the stored queries
// listed, company 7's contracts and preview, and a refusal, as on SQLite.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "tests/refhost/e2e/Motores.h"
#include "tests/refhost/servir/ServidorEmTeste.h"

using ::testing::HasSubstr;

namespace {

// The sample script converted as the loader of the sample into a server converts it.
std::string SaidaDoConversor()
{
    const std::unique_ptr<FILE, int (*)(FILE*)> Conversor(
        popen("bash " NRW_SCRIPTS "/carregar-exemplo-postgres.sh --converter", "r"), pclose);
    std::string Texto;
    char Bloco[4096];
    for (std::size_t Lidos; Conversor && (Lidos = fread(Bloco, 1, sizeof Bloco, Conversor.get())) > 0;) {
        Texto.append(Bloco, Lidos);
    }
    return Texto;
}

TEST(ServidorPostgres, AEmpresa7NoServidor)
{
    const TPastaTemporaria Pasta;
    const TServidorEmTeste Em(CriarBancoPostgres(Pasta, SaidaDoConversor()));

    const auto Consultas = Em.Cliente().Get("/api/consultas", {{"Cookie", "nrw_acesso=" + TServidorEmTeste::Token}});
    ASSERT_EQ(Consultas->status, 200) << Consultas->body;
    EXPECT_THAT(Consultas->body,
                HasSubstr(R"({"nome":"ReciboRescisaoPeriodo","parametros":[{"nome":"pDataInicial","tipo":"data"},)"));

    const auto Contratos = Em.Postar("/api/contratos", Empresa7());
    ASSERT_EQ(Contratos->status, 200) << Contratos->body;
    EXPECT_THAT(Contratos->body,
                HasSubstr(R"("nome":"Carlos Eduardo Lima","dataRescisao":"30/04/2024","liquido":"30.819,54")"));
    EXPECT_THAT(Contratos->body,
                HasSubstr(R"("nome":"Beatriz Santos Oliveira","dataRescisao":"10/02/2024","liquido":"1.278,43")"));

    const auto Previa = Em.Postar("/api/previa", Empresa7({"7|2001|"}));
    ASSERT_EQ(Previa->status, 200) << Previa->body;
    EXPECT_THAT(Previa->body, HasSubstr("O Evento 150 não é demonstrado na rescisão."));
    EXPECT_THAT(Previa->body, HasSubstr("\"recibos\":1,\"copias\":1"));

    const auto Recusa = Em.Postar("/api/previa", {{"consulta", "ReciboRescisaoEmpresa", "", ""}});
    EXPECT_EQ(Recusa->status, 422);
    EXPECT_THAT(Recusa->body, HasSubstr("pede o parâmetro pCodigoEmpresa, que não tem valor"));
}

}  // namespace
