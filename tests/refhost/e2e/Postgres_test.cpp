// nrwhost on a PostgreSQL server, where it differs from a file: connection texts and their passwords, a server
// that refuses or is not there, a print run that others write to, the connection lost in the middle, the time
// limit of a statement, and receipts printed from a hot standby.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "refhost/dados/ConexaoPostgres.h"
#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Motores.h"

namespace {

const char* const Senha = "segredo-de-teste";

struct TCasoConexao {
    const char* Nome;
    // What --banco gets, given the connection text of a good database as nrwleitor.
    std::string (*Banco)(const std::string& Bom);
    const char* Senha;  // PGPASSWORD for the run, or nullptr
    const char* Citado;
    bool NomeiaServidor;
};

std::string Trocar(std::string Texto, const std::string& De, const std::string& Para)
{
    return Texto.replace(Texto.find(De), De.size(), Para);
}

// The database's name in a test connection text: postgresql:///NOME?host=...
std::string NomeDoBanco(const std::string& Bom)
{
    const std::size_t Inicio = std::string("postgresql:///").size();
    return Bom.substr(Inicio, Bom.find('?') - Inicio);
}

class ConexaoRecusada : public ::testing::TestWithParam<TCasoConexao> {};

TEST_P(ConexaoRecusada, SaiCom2SemEscreverNadaNemMostrarASenha)
{
    const TCasoConexao& Caso = GetParam();
    const TPastaTemporaria Pasta;
    const std::string Bom = CriarBanco(Pasta, UmContrato, TMotor::PostgreSQL);
    const std::string Saida = Pasta.Caminho("saida.jsonl");
    TResultado Resultado;
    {
        std::optional<TVariavel> Variavel;
        if (Caso.Senha != nullptr) {
            Variavel.emplace("PGPASSWORD", Caso.Senha);
        }
        Resultado = ExecutarNrwhost({"--banco", Caso.Banco(Bom), "--formato", "jsonl", "--saida", Saida});
    }

    EXPECT_EQ(Resultado.Saida, 2) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find(Caso.Citado), std::string::npos) << Resultado.Stderr;
    if (Caso.NomeiaServidor) {
        EXPECT_NE(Resultado.Stderr.find("servidor PostgreSQL em " NRW_PG_PASTA ":5432"), std::string::npos)
            << Resultado.Stderr;
    }
    EXPECT_EQ(Resultado.Stderr.find(Senha), std::string::npos) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stderr.find("errada"), std::string::npos) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stdout, "");
    EXPECT_FALSE(Existe(Saida));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConexaoRecusada,
    ::testing::Values(
        TCasoConexao{"SenhaNaUri",
                     [](const std::string& Bom) {
                         return Trocar(Bom, "postgresql:///", std::string("postgresql://nrwteste:") + Senha + "@/");
                     },
                     nullptr, "PGPASSWORD", false},
        TCasoConexao{"SenhaNaUriQueNaoSeLe",
                     [](const std::string&) { return std::string("postgresql://u:") + Senha + "@[::1/x"; }, nullptr,
                     "~/.pgpass", false},
        TCasoConexao{"SenhaNoParametroDaUri", [](const std::string& Bom) { return Bom + "&password=" + Senha; },
                     nullptr, "PGPASSWORD", false},
        TCasoConexao{
            "SenhaEmChaveValor",
            [](const std::string&) { return std::string("host=" NRW_PG_PASTA " dbname=postgres password=") + Senha; },
            nullptr, "PGPASSWORD", false},
        TCasoConexao{"SemASenhaQueOUsuarioPrecisa",
                     [](const std::string& Bom) { return Trocar(Bom, "user=nrwleitor", "user=comsenha"); }, nullptr,
                     "pede uma senha do usuário 'comsenha'", true},
        TCasoConexao{"SenhaErrada",
                     [](const std::string& Bom) { return Trocar(Bom, "user=nrwleitor", "user=comsenha"); },
                     "senha-errada", "autenticação do usuário 'comsenha' foi recusada", true},
        TCasoConexao{"UsuarioQueNaoExiste",
                     [](const std::string& Bom) { return Trocar(Bom, "user=nrwleitor", "user=ninguem"); }, nullptr,
                     "autenticação do usuário 'ninguem' foi recusada", true},
        // libpq quotes the text around what it cannot read: a password under an encoded key, or without a key.
        TCasoConexao{"SenhaSobChaveCodificadaQueNaoSeLe",
                     [](const std::string& Bom) {
                         return "postgresql:///" + NomeDoBanco(Bom) +
                                "?host=" NRW_PG_PASTA "&user=comsenha&pass%77ord=" + Senha + "%zz";
                     },
                     nullptr, "parece trazer uma senha", false},
        TCasoConexao{"SenhaSemChave",
                     [](const std::string& Bom) {
                         return "user=comsenha dbname=" + NomeDoBanco(Bom) + " host=" NRW_PG_PASTA " " + Senha;
                     },
                     nullptr, "falta o '=' depois de um dos campos", false},
        // Not a connection by its first word, yet no file's name either: refused without being quoted.
        TCasoConexao{"SenhaDepoisDeUmaChaveQueNaoEDaLibpq",
                     [](const std::string&) { return std::string("hostx=" NRW_PG_PASTA " Password=") + Senha; },
                     nullptr, "parece trazer uma senha", false},
        // libpq takes a dbname that is a connection text as the database's name, which every message repeats.
        TCasoConexao{"SenhaNumTextoDentroDeDbname",
                     [](const std::string& Bom) {
                         return "host=" NRW_PG_PASTA " dbname='dbname=" + NomeDoBanco(Bom) +
                                " user=comsenha password=" + Senha + "'";
                     },
                     nullptr, "traz uma senha", false},
        TCasoConexao{"SenhaCodificadaNoDbnameDaUri",
                     [](const std::string& Bom) {
                         return "postgresql://comsenha@/" + NomeDoBanco(Bom) +
                                "?host=" NRW_PG_PASTA "&dbname=dbname%3D" + NomeDoBanco(Bom) + "%20password%3D" + Senha;
                     },
                     nullptr, "traz uma senha", false},
        TCasoConexao{"TextoDeConexaoDentroDeDbname",
                     [](const std::string& Bom) {
                         return "host=" NRW_PG_PASTA " user=nrwteste dbname='dbname=" + NomeDoBanco(Bom) + "'";
                     },
                     nullptr, "é ele mesmo um texto de conexão", false},
        TCasoConexao{"ServicoQueNaoExiste", [](const std::string&) { return std::string("service=nao_ha"); }, nullptr,
                     "nao_ha", false}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

// The password goes where libpq finds it by itself.
TEST(Conexao, SenhaDePGPASSWORDValeParaOUsuarioQuePedeSenha)
{
    const TPastaTemporaria Pasta;
    const std::string Banco =
        Trocar(CriarBanco(Pasta, UmContrato, TMotor::PostgreSQL), "user=nrwleitor", "user=comsenha");
    const TVariavel Variavel("PGPASSWORD", Senha);
    const TResultado Resultado = ExecutarNrwhost({"--banco", Banco, "--formato", "jsonl"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(Eventos(LerTrace(Resultado.Stdout), "fim_pagina").size(), 1u);
}

// What the server says besides results reaches stderr on a line of its own, without the password the connection
// used nor the control characters a function put in it.
TEST(Conexao, AvisoDoServidorNumaLinhaSemASenhaNemControles)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, std::string(UmContrato) + R"(
        CREATE FUNCTION avisa() RETURNS integer LANGUAGE plpgsql AS $$
        BEGIN RAISE NOTICE E'a senha é %\n\x1b[2Jlimpa', current_setting('nrw.senha'); RETURN 1; END $$;
        UPDATE ConsultaSQL SET Texto = 'SELECT L.*, avisa() AS Aviso FROM (SELECT * FROM Linha ORDER BY Id) L'
         WHERE Nome = 'ReciboRescisao';
    )",
                                         TMotor::PostgreSQL);
    // The function learns the password the way a careless one might: from a setting the role carries.
    EscreverNoBanco(TMotor::PostgreSQL, Banco,
                    "ALTER ROLE comsenha IN DATABASE " + NomeDoBanco(Banco) + " SET nrw.senha = '" + Senha + "'");
    TResultado Resultado;
    {
        const TVariavel Variavel("PGPASSWORD", Senha);
        Resultado =
            ExecutarNrwhost({"--banco", Trocar(Banco, "user=nrwleitor", "user=comsenha"), "--formato", "jsonl"});
    }

    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find("nrwhost: aviso do PostgreSQL: NOTICE:  a senha é (senha omitida) ?[2Jlimpa\n"),
              std::string::npos)
        << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stderr.find(Senha), std::string::npos) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stdout.find(Senha), std::string::npos);
}

// The database libpq settles on from its environment is named in messages as it stands.
TEST(Conexao, PGDATABASEComTextoDeConexaoERecusadoSemMostrarASenha)
{
    const TPastaTemporaria Pasta;
    const std::string Bom = CriarBanco(Pasta, UmContrato, TMotor::PostgreSQL);
    const TVariavel Banco("PGDATABASE", "dbname=" + NomeDoBanco(Bom) + " password=" + Senha);
    const TResultado Resultado =
        ExecutarNrwhost({"--banco", "host=" NRW_PG_PASTA " user=comsenha", "--formato", "jsonl"});
    EXPECT_EQ(Resultado.Saida, 2) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find("PGDATABASE"), std::string::npos) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stderr.find(Senha), std::string::npos) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stdout, "");
}

TEST(Conexao, VariaveisDaLibpqBastamComServicoOuBancoVazio)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, UmContrato, TMotor::PostgreSQL);
    const std::string Nome =
        Banco.substr(std::string("postgresql:///").size(), Banco.find('?') - std::string("postgresql:///").size());
    const TVariavel Maquina("PGHOST", NRW_PG_PASTA);
    const TVariavel Usuario("PGUSER", UsuarioLeitor);
    EscreverArquivo(Pasta.Caminho("servicos.conf"), "[folha]\ndbname=" + Nome + "\n");
    const TVariavel Servicos("PGSERVICEFILE", Pasta.Caminho("servicos.conf"));
    for (const std::string& Texto :
         std::vector<std::string>{"service=folha", "postgresql:///" + Nome, "dbname=" + Nome}) {
        const TResultado Resultado = ExecutarNrwhost({"--banco", Texto, "--formato", "jsonl"});
        EXPECT_EQ(Resultado.Saida, 0) << Texto << ": " << Resultado.Stderr;
        EXPECT_EQ(Eventos(LerTrace(Resultado.Stdout), "fim_pagina").size(), 1u) << Texto;
    }
}

// Contracts of one row each, as many as asked.
std::string MuitosContratosEmSerie(int Quantos)
{
    return "INSERT INTO Linha (CodigoFuncContr, ValorEvento) SELECT I, I FROM generate_series(1, " +
           std::to_string(Quantos) + ") AS G(I);";
}

// The same database as its owner, a superuser: what a careless installation gives nrwhost.
std::string ComoSuperusuario(const std::string& Banco) { return Trocar(Banco, "user=nrwleitor", "user=nrwteste"); }

// A function the main query calls acts once per row: the count before printing does not run the query again. The
// rows cross the cursor's batches, so that the count goes past what was fetched and back.
TEST(SomenteLeitura, ConsultaPrincipalRodaUmaVezComAContagem)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, MuitosContratosEmSerie(1100) + R"(
        CREATE EXTENSION dblink;
        CREATE TABLE Chamadas (Contrato INTEGER);
    )",
                                         TMotor::PostgreSQL);
    // Every contract has one row; the first and the last write through a connection of their own.
    EscreverNoBanco(TMotor::PostgreSQL, Banco,
                    "UPDATE ConsultaSQL SET Texto = 'SELECT L.*, CASE WHEN L.CodigoFuncContr IN (1, 1100) THEN "
                    "dblink_exec(''" +
                        ComoSuperusuario(Banco) +
                        "'', ''INSERT INTO Chamadas VALUES ('' || L.CodigoFuncContr || '')'') END AS Registro "
                        "FROM (SELECT * FROM Linha ORDER BY Id) L' WHERE Nome = 'ReciboRescisao'");
    const TResultado Resultado = ExecutarNrwhost({"--banco", ComoSuperusuario(Banco), "--formato", "jsonl"});

    ASSERT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    const auto Trace = LerTrace(Resultado.Stdout);
    EXPECT_EQ(Secoes(Trace, 12).size(), 1100u);
    EXPECT_EQ(Eventos(Trace, "progresso").back().Campo("total"), "1100");
    EXPECT_EQ(ValorNoServidor(Banco, "SELECT string_agg(Contrato::text, ',' ORDER BY Contrato) FROM Chamadas"),
              "1,1100");
}

// A notification is sent when its transaction commits, and the run's never does: a stored query's pg_notify reaches
// no listener. One sent afterwards by another program is what the listener gets first.
TEST(SomenteLeitura, NotificacaoDeUmaConsultaNaoSaiPoisNadaEConfirmado)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, std::string(UmContrato) + R"(
        UPDATE ConsultaSQL SET Texto = 'SELECT L.*, pg_notify(''nrw_canal'', ''da consulta'') AS Aviso
                                          FROM (SELECT * FROM Linha ORDER BY Id) L'
         WHERE Nome = 'ReciboRescisao';
    )",
                                         TMotor::PostgreSQL);
    const TConexaoPG Ouvinte(PQconnectdb(Banco.c_str()));
    ASSERT_EQ(PQstatus(Ouvinte.get()), CONNECTION_OK) << PQerrorMessage(Ouvinte.get());
    ASSERT_EQ(PQresultStatus(TResultadoPG(PQexec(Ouvinte.get(), "LISTEN nrw_canal")).get()), PGRES_COMMAND_OK);

    const TResultado Resultado = ExecutarNrwhost({"--banco", Banco, "--formato", "jsonl"});
    ASSERT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EscreverNoBanco(TMotor::PostgreSQL, Banco, "NOTIFY nrw_canal, 'depois'");

    std::string Recebida;
    const auto Limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Recebida.empty() && std::chrono::steady_clock::now() < Limite) {
        ASSERT_EQ(PQconsumeInput(Ouvinte.get()), 1) << PQerrorMessage(Ouvinte.get());
        if (PGnotify* Notificacao = PQnotifies(Ouvinte.get())) {
            Recebida = Notificacao->extra;
            PQfreemem(Notificacao);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_EQ(Recebida, "depois");
}

// The run cannot keep a function from acting outside its transaction; the role can, and the user is told before
// the first receipt when it does not.
struct TCasoPermissao {
    const char* Nome;
    const char* Preparo;  // run as the owner
    bool Superusuario;
    const char* Aviso;  // nullptr: none
};

class Permissao : public ::testing::TestWithParam<TCasoPermissao> {};

TEST_P(Permissao, UsuarioQuePoderiaAlterarOBancoEAvisadoAntesDeImprimir)
{
    const TCasoPermissao& Caso = GetParam();
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, std::string(UmContrato) + Caso.Preparo, TMotor::PostgreSQL);
    const TResultado Resultado =
        ExecutarNrwhost({"--banco", Caso.Superusuario ? ComoSuperusuario(Banco) : Banco, "--formato", "jsonl"});

    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(Eventos(LerTrace(Resultado.Stdout), "fim_pagina").size(), 1u);
    if (Caso.Aviso == nullptr) {
        EXPECT_EQ(Resultado.Stderr.find("aviso: o usuário"), std::string::npos) << Resultado.Stderr;
    } else {
        // The first line: told before the run's own messages, with the way out.
        const std::string Primeira = Resultado.Stderr.substr(0, Resultado.Stderr.find('\n'));
        EXPECT_EQ(Primeira.rfind("aviso: o usuário '", 0), 0u) << Resultado.Stderr;
        EXPECT_NE(Primeira.find(Caso.Aviso), std::string::npos) << Resultado.Stderr;
        EXPECT_NE(Primeira.find("só com SELECT"), std::string::npos) << Primeira;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Permissao,
    ::testing::Values(TCasoPermissao{"SoLeitura", "", false, nullptr},
                      TCasoPermissao{"Superusuario", "", true, "é superusuário"},
                      // Linha is read by the main query only, PensaoJud by the plug-in's lookups.
                      TCasoPermissao{"PodeInserirNaTabelaDaConsulta", "GRANT INSERT ON Linha TO nrwleitor;", false,
                                     "pode alterar o que a impressão lê (public.linha)"},
                      TCasoPermissao{"PodeApagarNumaTabelaDoPlugin", "GRANT DELETE ON PensaoJud TO nrwleitor;", false,
                                     "(public.pensaojud)"},
                      TCasoPermissao{"PodeUsarDblink", "CREATE EXTENSION dblink;", false, "dblink_exec"},
                      TCasoPermissao{"DblinkSemExecute",
                                     "CREATE EXTENSION dblink; REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA public "
                                     "FROM PUBLIC;",
                                     false, nullptr}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

TEST(SomenteLeitura, ConsultaQueEscreveNaoMudaNadaESaiComErro)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, R"(
        INSERT INTO Linha (ValorEvento) VALUES (10), (20);
        INSERT INTO ConsultaSQL VALUES ('Apaga', 'WITH X AS (DELETE FROM Linha RETURNING *) SELECT * FROM X');
        INSERT INTO ConsultaSQL VALUES ('Funcao', 'SELECT CodigoEmpresa, CodigoFuncContr FROM Linha,
            LATERAL (SELECT nextval(''s'')) N');
        CREATE SEQUENCE s;
    )",
                                         TMotor::PostgreSQL);
    for (const char* Consulta : {"Apaga", "Funcao"}) {
        const TResultado Resultado = ExecutarNrwhost({"--banco", Banco, "--consulta", Consulta, "--formato", "jsonl"});
        EXPECT_NE(Resultado.Saida, 0) << Consulta;
        EXPECT_NE(Resultado.Stderr.find(Consulta), std::string::npos) << Resultado.Stderr;
    }
    EXPECT_EQ(ValorNoServidor(Banco, "SELECT count(*) FROM Linha"), "2");
    EXPECT_EQ(ValorNoServidor(Banco, "SELECT last_value || '/' || is_called FROM s"), "1/false");
}

// A statement that fails on the server ends its transaction; the checks before printing still tell every problem.
TEST(Verificacao, ProblemasDoBancoNoServidorVemTodosDeUmaVez)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, std::string(UmContrato) + R"(
        UPDATE ConsultaSQL SET Texto = 'SELECT x FROM nao_ha' WHERE Nome = 'ReciboRescisao';
        UPDATE ConsultaSQL SET Texto = 'SELEC 1' WHERE Nome = 'Dependente02';
        DROP TABLE PensaoJud;
    )",
                                         TMotor::PostgreSQL);
    const TResultado Resultado = ExecutarNrwhost({"--banco", Banco, "--formato", "jsonl"});
    EXPECT_EQ(Resultado.Saida, 2);
    EXPECT_EQ(Resultado.Stdout, "");
    for (const char* Parte : {"'ReciboRescisao'", "nao_ha", "'Dependente02'", "PensaoJud"}) {
        EXPECT_NE(Resultado.Stderr.find(Parte), std::string::npos) << Parte << ": " << Resultado.Stderr;
    }
    EXPECT_EQ(Resultado.Stderr.find("aborted"), std::string::npos) << Resultado.Stderr;
}

// Reads the trace of a run until its first progress line; the run then waits on the full pipe.
std::vector<TEventoTrace> AteOPrimeiroProgresso(TNrwhostEmExecucao& Execucao)
{
    std::vector<TEventoTrace> Trace;
    while (const auto Linha = Execucao.LerLinha()) {
        Trace.push_back(LerLinhaTrace(*Linha));
        if (Trace.back().Evento == "progresso") {
            break;
        }
    }
    return Trace;
}

std::vector<TEventoTrace> AteOFim(TNrwhostEmExecucao& Execucao, std::vector<TEventoTrace> Trace, int& Saida)
{
    std::string Resto;
    Saida = Execucao.Esperar(Resto);
    for (auto& Linha : LerTrace(Resto)) {
        Trace.push_back(std::move(Linha));
    }
    return Trace;
}

// Others write while a run prints: the run sees the database as it was when it started, on both engines (on
// SQLite with the write-ahead log, where a writer does not wait for readers).
class Consistencia : public ::testing::TestWithParam<TMotor> {};

TEST_P(Consistencia, QuemEscreveDuranteAImpressaoNaoMudaOQueEImpresso)
{
    const TPastaTemporaria Pasta;
    const std::string Prefixo = GetParam() == TMotor::SQLite ? "PRAGMA journal_mode = WAL;" : "";
    // The output pipe, not read after the first progress line, holds the run a few receipts in while the test
    // writes; past the first thousand rows (one cursor batch on the server) the rest are fetched after the write.
    const int Contratos = 1100;
    std::string Sql = Prefixo;
    for (int I = 1; I <= Contratos; ++I) {
        Sql += (I == 1 ? "INSERT INTO Linha (CodigoFuncContr, ValorEvento) VALUES " : ", ");
        Sql += "(" + std::to_string(I) + ", 1)";
    }
    const std::string Banco = CriarBanco(Pasta, Sql + ";", GetParam());
    TNrwhostEmExecucao Execucao(Pasta, {"--banco", Banco, "--formato", "jsonl"});
    auto Trace = AteOPrimeiroProgresso(Execucao);
    ASSERT_FALSE(Trace.empty());
    ASSERT_EQ(Trace.back().Evento, "progresso");

    EscreverNoBanco(GetParam(), Banco,
                    "DELETE FROM Linha WHERE CodigoFuncContr > 10; UPDATE Linha SET ValorEvento = 99; "
                    "INSERT INTO Linha (CodigoFuncContr, ValorEvento) VALUES (5000, 1);");
    int Saida = -1;
    Trace = AteOFim(Execucao, std::move(Trace), Saida);

    EXPECT_EQ(Saida, 0) << Execucao.Stderr();
    const auto Valores = Secoes(Trace, 12);
    ASSERT_EQ(Valores.size(), static_cast<std::size_t>(Contratos));
    EXPECT_EQ(Valores.back().Parametros.at("C0"), "             1,00");
    EXPECT_EQ(Eventos(Trace, "progresso").back().Campo("total"), std::to_string(Contratos));
}

INSTANTIATE_TEST_SUITE_P(Motores, Consistencia, Motores(), [](const auto& Info) { return NomeMotor(Info.param); });

TEST(Falhas, ConexaoCortadaNoMeioSai1MantemOsRecibosEDizQueCaiu)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, MuitosContratosEmSerie(3000), TMotor::PostgreSQL);
    TNrwhostEmExecucao Execucao(Pasta, {"--banco", Banco, "--formato", "jsonl"});
    auto Trace = AteOPrimeiroProgresso(Execucao);
    ASSERT_FALSE(Trace.empty());

    // The run is found by the application name it gives the server.
    EXPECT_EQ(ValorNoServidor(Banco,
                              "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                              "WHERE application_name = 'nrwhost' AND datname = current_database()"),
              "1");
    int Saida = -1;
    Trace = AteOFim(Execucao, std::move(Trace), Saida);

    EXPECT_EQ(Saida, 1);
    ASSERT_EQ(Trace.back().Evento, "erro");
    const std::string Mensagem = Trace.back().Campo("mensagem");
    EXPECT_NE(Mensagem.find("A conexão com o servidor PostgreSQL em " NRW_PG_PASTA ":5432"), std::string::npos)
        << Mensagem;
    EXPECT_NE(Execucao.Stderr().find("erro: " + Mensagem), std::string::npos) << Execucao.Stderr();
    // The receipts written before are whole and stay.
    EXPECT_FALSE(Secoes(Trace, 13).empty());
    EXPECT_EQ(Eventos(Trace, "fim_pagina").size(), Secoes(Trace, 13).size());
}

// The connection dropped while the rows are counted, before the first receipt: refused, and the user is told
// that nothing was written rather than that receipts were kept.
TEST(Falhas, ConexaoCortadaNaContagemSai2EDizQueNadaFoiEscrito)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, MuitosContratosEmSerie(1500), TMotor::PostgreSQL);
    // The first batch comes at once; counting goes on to the row that waits.
    EscreverNoBanco(TMotor::PostgreSQL, Banco,
                    "UPDATE ConsultaSQL SET Texto = 'SELECT L.*, CASE WHEN L.CodigoFuncContr = 1200 THEN "
                    "pg_sleep(60)::text END AS Espera FROM (SELECT * FROM Linha ORDER BY Id) L' "
                    "WHERE Nome = 'ReciboRescisao'");
    const std::string Saida = Pasta.Caminho("saida.jsonl");
    TNrwhostEmExecucao Execucao(Pasta, {"--banco", Banco, "--formato", "jsonl", "--saida", Saida});
    const std::string Esperando =
        "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'nrwhost' AND "
        "datname = current_database() AND wait_event = 'PgSleep'";
    const auto Limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ValorNoServidor(Banco, Esperando) != "1" && std::chrono::steady_clock::now() < Limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(ValorNoServidor(Banco,
                              "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                              "WHERE application_name = 'nrwhost' AND datname = current_database()"),
              "1");
    std::string Resto;
    const int Status = Execucao.Esperar(Resto);

    EXPECT_EQ(Status, 2) << Execucao.Stderr();
    EXPECT_EQ(Resto, "");
    EXPECT_FALSE(Existe(Saida));
    EXPECT_NE(Execucao.Stderr().find("A conexão com o servidor PostgreSQL em " NRW_PG_PASTA ":5432"), std::string::npos)
        << Execucao.Stderr();
    EXPECT_NE(Execucao.Stderr().find("Nada foi escrito."), std::string::npos) << Execucao.Stderr();
    EXPECT_EQ(Execucao.Stderr().find("mantidos"), std::string::npos) << Execucao.Stderr();
}

TEST(Falhas, ConsultaQuePassaDoStatementTimeoutECanceladaESai1)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, std::string(UmContrato) + R"(
        UPDATE ConsultaSQL SET Texto = 'SELECT 0, CAST(pg_sleep(5) AS TEXT) AS Nome' WHERE Nome = 'Dependente02';
    )",
                                         TMotor::PostgreSQL);
    TResultado Resultado;
    {
        const TVariavel Opcoes("PGOPTIONS", "-c statement_timeout=200ms");
        Resultado = ExecutarNrwhost({"--banco", Banco, "--formato", "jsonl"});
    }
    EXPECT_EQ(Resultado.Saida, 1) << Resultado.Stderr;
    const auto Trace = LerTrace(Resultado.Stdout);
    ASSERT_FALSE(Trace.empty());
    EXPECT_EQ(Trace.back().Evento, "erro");
    EXPECT_NE(Resultado.Stderr.find("Dependente02"), std::string::npos) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find("statement_timeout = 200ms"), std::string::npos) << Resultado.Stderr;
}

// A primary and its streaming replica of the test's own, stopped and removed however the test ends.
class TPrimarioEReplica {
public:
    TPrimarioEReplica() : FPasta("/tmp/nrwpg-standby-" + std::to_string(getpid()))
    {
        Rodar("iniciar " + FPasta + " " + std::to_string(getpid()));
    }
    ~TPrimarioEReplica() { Rodar("parar " + FPasta); }
    TPrimarioEReplica(const TPrimarioEReplica&) = delete;
    TPrimarioEReplica& operator=(const TPrimarioEReplica&) = delete;

    void IniciarReplica() { Rodar("replica " + FPasta + " " + Replica()); }
    const std::string& Primario() const { return FPasta; }
    std::string Replica() const { return FPasta + "/replica"; }

private:
    static void Rodar(const std::string& Argumentos)
    {
        const std::string Comando = "bash " NRW_PG_SERVIDOR " " + Argumentos + " >/dev/null";
        ASSERT_EQ(std::system(Comando.c_str()), 0) << Comando;
    }

    std::string FPasta;
};

TEST(Replica, RecibosSaemDeUmaReplicaEmEsperaComOQueOPrimarioEscreveu)
{
    TPrimarioEReplica Servidores;
    const TPastaTemporaria Pasta;
    const std::string NoPrimario = CriarBancoPostgres(
        Pasta, ParaPostgres(EsquemaBase) + "INSERT INTO Linha (CodigoFuncContr, ValorEvento) VALUES (10, 100);",
        Servidores.Primario());
    Servidores.IniciarReplica();
    const std::string NaReplica = Trocar(NoPrimario, Servidores.Primario(), Servidores.Replica());
    ASSERT_EQ(ValorNoServidor(NaReplica, "SELECT pg_is_in_recovery()"), "t");

    // Written after the replica started: it arrives by streaming.
    EscreverNoBanco(TMotor::PostgreSQL, NoPrimario,
                    "INSERT INTO Linha (CodigoFuncContr, ValorEvento) VALUES (11, 250), (11, 0.5);");
    const auto Limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ValorNoServidor(NaReplica, "SELECT count(*) FROM Linha") != "3" &&
           std::chrono::steady_clock::now() < Limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    const TResultado Resultado = ExecutarNrwhost({"--banco", NaReplica, "--formato", "jsonl"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    const auto Valores = Secoes(LerTrace(Resultado.Stdout), 12);
    ASSERT_EQ(Valores.size(), 2u);
    EXPECT_EQ(Valores[0].Parametros.at("C0"), "           100,00");
    EXPECT_EQ(Valores[1].Parametros.at("C0"), "           250,50");
}

}  // namespace
