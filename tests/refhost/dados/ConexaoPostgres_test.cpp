#include "refhost/ConexaoPostgres.h"

#include <gtest/gtest.h>

#include "platform/TObject.h"

namespace {

TEST(EhConexaoPostgres, UrisEChavesDaLibpqSaoDoServidorOMaisEArquivo)
{
    const std::pair<const char*, bool> Casos[] = {
        {"postgresql://servidor/folha", true},
        {"postgresql:///folha?host=/run/postgresql", true},
        {"POSTGRES://servidor", true},
        {"service=folha", true},
        {"  host=/tmp dbname=folha", true},
        {"dbname = folha", true},
        {"folha.db", false},
        {"/var/dados/folha.db", false},
        {"copia=2.db", false},  // not a key libpq knows: a file of that name
        {"", false},
    };
    for (const auto& [Texto, Esperado] : Casos) {
        EXPECT_EQ(EhConexaoPostgres(Texto), Esperado) << Texto;
    }
}

TEST(RecusarSenhaNaConexao, SenhaEscritaDeQualquerJeitoERecusadaSemAparecer)
{
    const char* const Casos[] = {
        "postgresql://ana:Segredo9@servidor/folha",      "postgresql://ana:Segredo9@/folha?host=/tmp",
        "postgresql:///folha?password=Segredo9",         "host=servidor password=Segredo9",
        "host=servidor password='Segredo9 com brancos'", "host=servidor password=Segredo9 'sem fim",
        "postgresql://ana:Segredo9@[::1/folha",
    };
    for (const char* Texto : Casos) {
        try {
            RecusarSenhaNaConexao(Texto);
            ADD_FAILURE() << "aceitou " << Texto;
        } catch (const Exception& Erro) {
            EXPECT_EQ(Erro.Message().find("Segredo9"), std::string::npos) << Erro.Message();
            EXPECT_NE(Erro.Message().find("PGPASSWORD"), std::string::npos) << Erro.Message();
            EXPECT_NE(Erro.Message().find("~/.pgpass"), std::string::npos) << Erro.Message();
        }
    }
}

TEST(RecusarSenhaNaConexao, SemSenhaPassaEOQueNaoSeLeDizPorque)
{
    for (const char* Texto : {"postgresql://ana@servidor/folha", "service=folha", "host=/tmp dbname=folha"}) {
        EXPECT_NO_THROW(RecusarSenhaNaConexao(Texto)) << Texto;
    }
    try {
        RecusarSenhaNaConexao("host=servidor chave_inventada=1");
        FAIL() << "deveria recusar";
    } catch (const Exception& Erro) {
        EXPECT_NE(Erro.Message().find("chave_inventada"), std::string::npos) << Erro.Message();
    }
}

}  // namespace
