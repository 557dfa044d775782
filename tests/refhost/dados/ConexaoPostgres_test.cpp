#include "refhost/dados/ConexaoPostgres.h"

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
        // A password is refused as a connection's, never quoted as a file's name.
        {"PASSWORD=Segredo9 dbname=folha", true},
        {"hostx=servidor  SSLPassword = Segredo9", true},
        {"/dados/password.db", false},
        {"/dados/x password.db", false},
        {"", false},
    };
    for (const auto& [Texto, Esperado] : Casos) {
        EXPECT_EQ(EhConexaoPostgres(Texto), Esperado) << Texto;
    }
}

TEST(RecusarSenhaNaConexao, SenhaEscritaDeQualquerJeitoERecusadaSemAparecer)
{
    const char* const Casos[] = {
        "postgresql://ana:Segredo9@servidor/folha",
        "postgresql://ana:Segredo9@/folha?host=/tmp",
        "postgresql:///folha?password=Segredo9",
        "host=servidor password=Segredo9",
        "host=servidor password='Segredo9 com brancos'",
        "host=servidor password=Segredo9 'sem fim",
        "postgresql://ana:Segredo9@[::1/folha",
        "postgresql:///folha?host=/tmp&pass%77ord=Segredo9%zz",
        "host=servidor sslpassword=Segredo9",
        "host=servidor dbname='dbname=folha password=Segredo9'",
        "postgresql:///folha?dbname=dbname%3Dfolha%20password%3DSegredo9",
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

// libpq's reason quotes the text around the fault; ours says what is wrong without repeating any value.
TEST(RecusarSenhaNaConexao, TextoQueNaoSeLeNaoERepetido)
{
    const std::pair<const char*, const char*> Casos[] = {
        {"user=ana dbname=folha Segredo9", "falta o '='"},
        {"host=servidor dbname='Segredo9", "não foi fechado"},
        {"postgresql:///folha?host=/tmp&x=Segredo9%zz", "dois dígitos hexadecimais"},
        {"postgresql:///folha?Segredo9", "chave=valor"},
        {"postgresql://[Segredo9/folha", "IPv6"},
        {"host=servidor Segredo9$=1", "não é uma opção de conexão"},
    };
    for (const auto& [Texto, Motivo] : Casos) {
        try {
            RecusarSenhaNaConexao(Texto);
            ADD_FAILURE() << "aceitou " << Texto;
        } catch (const Exception& Erro) {
            EXPECT_EQ(Erro.Message().find("Segredo9"), std::string::npos) << Erro.Message();
            EXPECT_NE(Erro.Message().find(Motivo), std::string::npos) << Texto << ": " << Erro.Message();
        }
    }
}

}  // namespace
