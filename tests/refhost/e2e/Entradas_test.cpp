// What nrwhost refuses before it writes anything: every bad input gives exit 2, a message naming the thing on stderr,
// nothing on stdout and no output file. And what it answers without printing: --versao and --help.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "refhost/dados/BancoSQLite.h"
#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Motores.h"

namespace {

struct TEntrada {
    std::vector<std::string> Argumentos;
    std::string Citado;  // what the message must name
};

struct TCasoEntrada {
    const char* Nome;
    // Called inside the test, not when the cases are listed, so the files and databases it makes
    // belong to that test's own folder and to the engine being tried.
    std::function<TEntrada(const TPastaTemporaria&, TMotor)> Preparar;
};

// Each parameter pairs an engine with a case, so a refusal is checked on every engine that
// Motores() gives.
class EntradaInvalida : public ::testing::TestWithParam<std::tuple<TMotor, TCasoEntrada>> {};

TEST_P(EntradaInvalida, SaiCom2NomeandoOProblemaSemEscreverNada)
{
    const TPastaTemporaria Pasta;
    // Pasta is declared first and outlives the run: what Preparar puts in it must still be there
    // when nrwhost starts.
    TEntrada Entrada = std::get<1>(GetParam()).Preparar(Pasta, std::get<0>(GetParam()));
    const std::string Saida = Pasta.Caminho("saida.jsonl");
    // Each option once: the case's own --formato or --saida stands instead of these.
    std::vector<std::string> Argumentos = Entrada.Argumentos;
    // The search compares whole words, so a case must write its option and value as two arguments;
    // with "--formato=pdf" a second --formato would be added, and a repeated option is a refusal
    // of its own. FormatoDesconhecido keeps its docx and receives only --saida.
    for (const auto& [Opcao, Valor] : {std::pair<std::string, std::string>{"--formato", "jsonl"}, {"--saida", Saida}}) {
        if (std::find(Argumentos.begin(), Argumentos.end(), Opcao) == Argumentos.end()) {
            // Added at the end, after the case's own words. In OpcaoSemValor nrwhost therefore
            // sees --consulta followed by --formato, and must still complain about --consulta.
            Argumentos.insert(Argumentos.end(), {Opcao, Valor});
        }
    }

    const TResultado Resultado = ExecutarNrwhost(Argumentos);

    EXPECT_EQ(Resultado.Saida, 2) << Resultado.Stderr;
    // Searching backwards from position 0 can match only at the start, so this asks for the prefix
    // and not just for the text somewhere in the message.
    EXPECT_EQ(Resultado.Stderr.rfind("nrwhost: ", 0), 0u) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find(Entrada.Citado), std::string::npos) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stdout, "");
    EXPECT_FALSE(Existe(Saida));
}

// The arguments of a case that needs a working database: Sql runs after the base tables are made,
// and by default adds one contract, so that what the case spoils is the only thing wrong.
TEntrada ComBanco(const TPastaTemporaria& Pasta, TMotor Motor, std::vector<std::string> Argumentos, std::string Citado,
                  const std::string& Sql = UmContrato)
{
    // --banco goes in front to leave the case's words together and last: {"--consulta", "Nenhuma"}
    // becomes --banco, its value, --consulta, Nenhuma.
    Argumentos.insert(Argumentos.begin(), {"--banco", CriarBanco(Pasta, Sql, Motor)});
    return {std::move(Argumentos), std::move(Citado)};
}

// A new case needs a name of letters, digits and underscores that no other case has, since it
// becomes part of the test's name. SeparadoresIguais gives only --milhar because the comma is
// already the default decimal separator.
INSTANTIATE_TEST_SUITE_P(
    Casos, EntradaInvalida,
    ::testing::Combine(Motores(), ::testing::Values(
        TCasoEntrada{"BancoQueNaoExiste",
                     [](const TPastaTemporaria& P, TMotor M) {
                         // On PostgreSQL the missing database is a name on the test server; on
                         // SQLite it is a file that was never created.
                         if (M == TMotor::PostgreSQL) {
                             return TEntrada{{"--banco", ConexaoTeste("nao_existe")}, "'nao_existe' não existe"};
                         }
                         return TEntrada{{"--banco", P.Caminho("nao-existe.db")}, "nao-existe.db"};
                     }},
        // What the engine cannot read as a database: a file that is not SQLite, a server that is not there.
        TCasoEntrada{"BancoIlegivel",
                     [](const TPastaTemporaria& P, TMotor M) {
                         if (M == TMotor::PostgreSQL) {
                             // No server listens in the test's new folder. Caminho("") is that
                             // folder with a slash at the end, and the message must show it so,
                             // followed by :5432.
                             return TEntrada{{"--banco", ConexaoTeste("teste", "nrwteste", P.Caminho(""))},
                                             P.Caminho("") + ":5432"};
                         }
                         // The file exists, unlike in BancoQueNaoExiste, so the refusal has to
                         // come from its content.
                         EscreverArquivo(P.Caminho("texto.db"), "Isto não é um banco SQLite.\n");
                         return TEntrada{{"--banco", P.Caminho("texto.db")}, "texto.db"};
                     }},
        TCasoEntrada{"BancoSemConsultaSQL",
                     [](const TPastaTemporaria& P, TMotor M) {
                         // Built without ComBanco, because the base tables already include
                         // ConsultaSQL; here the database opens well and holds only an unrelated
                         // table.
                         const std::string Sql = "CREATE TABLE Outra (x INTEGER);";
                         if (M == TMotor::PostgreSQL) {
                             return TEntrada{{"--banco", CriarBancoPostgres(P, Sql)}, "ConsultaSQL"};
                         }
                         TBancoSQLite::CriarDeScript(P.Caminho("outro.db"), Sql);
                         return TEntrada{{"--banco", P.Caminho("outro.db")}, "ConsultaSQL"};
                     }},
        TCasoEntrada{"SemATabelaDasPensoes",
                     [](const TPastaTemporaria& P, TMotor M) {
                         // The table is dropped after the contract's row is inserted, so the
                         // database has something to print and lacks only PensaoJud. The
                         // std::string is needed because two character pointers cannot be joined
                         // with +.
                         return ComBanco(P, M, {}, "PensaoJud", std::string(UmContrato) + "DROP TABLE PensaoJud;");
                     }},
        TCasoEntrada{"SemATabelaDasLicencas",
                     [](const TPastaTemporaria& P, TMotor M) {
                         return ComBanco(P, M, {}, "LicencaMaternidade",
                                         std::string(UmContrato) + "DROP TABLE LicencaMaternidade;");
                     }},
        TCasoEntrada{"SemAConsultaDaMae",
                     [](const TPastaTemporaria& P, TMotor M) {
                         // Only the stored query is deleted; the table Mae it reads stays, so the
                         // message must name the query.
                         return ComBanco(P, M, {}, "Dependente02",
                                         std::string(UmContrato) + "DELETE FROM ConsultaSQL WHERE Nome = 'Dependente02';");
                     }},
        TCasoEntrada{"ConsultaDesconhecida",
                     [](const TPastaTemporaria& P, TMotor M) { return ComBanco(P, M, {"--consulta", "Nenhuma"}, "Nenhuma"); }},
        TCasoEntrada{"ConsultaQueNaoPrepara",
                     [](const TPastaTemporaria& P, TMotor M) {
                         // The query is found by its name, unlike in ConsultaDesconhecida, but its
                         // text is not valid SQL. This Sql replaces UmContrato, so Linha is empty
                         // and the refusal cannot depend on reading a row.
                         return ComBanco(P, M, {"--consulta", "Quebrada"}, "Quebrada",
                                         "INSERT INTO ConsultaSQL VALUES ('Quebrada', 'SELEC CodigoEmpresa FROM');");
                     }},
        TCasoEntrada{"ParamSemIgual",
                     [](const TPastaTemporaria& P, TMotor M) { return ComBanco(P, M, {"--param", "pCopias"}, "pCopias"); }},
        TCasoEntrada{"ParamSemNome",
                     [](const TPastaTemporaria& P, TMotor M) { return ComBanco(P, M, {"--param", "=2"}, "=2"); }},
        TCasoEntrada{"OpcaoDesconhecida",
                     [](const TPastaTemporaria& P, TMotor M) { return ComBanco(P, M, {"--copias", "2"}, "--copias"); }},
        TCasoEntrada{"ArgumentoSolto",
                     [](const TPastaTemporaria& P, TMotor M) { return ComBanco(P, M, {"recibos.db"}, "recibos.db"); }},
        TCasoEntrada{"OpcaoSemValor",
                     [](const TPastaTemporaria& P, TMotor M) { return ComBanco(P, M, {"--consulta"}, "--consulta"); }},
        TCasoEntrada{"FormatoDesconhecido",
                     [](const TPastaTemporaria& P, TMotor M) { return ComBanco(P, M, {"--formato", "docx"}, "docx"); }},
        TCasoEntrada{"SeparadorDeDoisCaracteres",
                     [](const TPastaTemporaria& P, TMotor M) { return ComBanco(P, M, {"--decimal", ",,"}, "--decimal"); }},
        TCasoEntrada{"SeparadoresIguais",
                     [](const TPastaTemporaria& P, TMotor M) { return ComBanco(P, M, {"--milhar", ","}, "separador"); }},
        TCasoEntrada{"SaidaQueNaoSePodeEscrever",
                     [](const TPastaTemporaria& P, TMotor M) {
                         // The folders nao/ha do not exist, so the file cannot be created. This
                         // --saida takes the place of the test's own.
                         return ComBanco(P, M, {"--saida", P.Caminho("nao/ha/pasta.txt")}, "nao/ha/pasta.txt");
                     }},
        TCasoEntrada{"ModeloQueNaoExiste",
                     [](const TPastaTemporaria& P, TMotor M) {
                         return ComBanco(P, M, {"--modelo", P.Caminho("nao.modelo")}, "nao.modelo");
                     }},
        TCasoEntrada{"FormularioQueNaoExiste",
                     [](const TPastaTemporaria& P, TMotor M) {
                         // Brings its own --formato, so the test does not add jsonl and the form
                         // is asked for together with html.
                         return ComBanco(P, M, {"--formato", "html", "--formulario", P.Caminho("nao.formulario")},
                                         "nao.formulario");
                     }},
        TCasoEntrada{"FormularioMalformado",
                     [](const TPastaTemporaria& P, TMotor M) {
                         EscreverArquivo(P.Caminho("r.formulario"),
                                         "caixa 1 1 9 9 | 1 | a | b\ncaixa 1 20 9 9 | 01 | a | b\n");
                         return ComBanco(P, M, {"--formato", "pdf", "--formulario", P.Caminho("r.formulario")},
                                         "formulário '" + P.Caminho("r.formulario") + "', linha 2: campo 01 repetido");
                     }},
        TCasoEntrada{"ModuloQueNaoExiste",
                     [](const TPastaTemporaria& P, TMotor M) {
                         return ComBanco(P, M, {"--plugin", P.Caminho("nao.so")}, "nao.so");
                     }},
        TCasoEntrada{"ArquivoQueNaoEModulo",
                     [](const TPastaTemporaria& P, TMotor M) {
                         // A file that exists but cannot be loaded as a shared object, where
                         // ModuloQueNaoExiste has no file at all.
                         EscreverArquivo(P.Caminho("falso.so"), "texto\n");
                         return ComBanco(P, M, {"--plugin", P.Caminho("falso.so")}, "falso.so");
                     }},
        // nhost is a real shared object, but not a report module.
        TCasoEntrada{"ModuloSemAsExportacoes",
                     [](const TPastaTemporaria& P, TMotor M) {
                         // This one does load, so the refusal comes from the lookup of its
                         // exports, and the message must name the two that were sought.
                         return ComBanco(P, M, {"--plugin", NRW_NHOST}, "não exporta Imprimir e ClassDll");
                     }})),
    [](const auto& Info) {
        // The engine's name in front keeps the names distinct, as each case is there once per
        // engine.
        return NomeMotor(std::get<0>(Info.param)) + "_" + std::get<1>(Info.param).Nome;
    });

TEST(Carregamento, VersaoMostraAVersaoDaClasseDoModulo)
{
    // No --banco and no HOME of the test's own: the version is answered without a database being
    // given.
    const TResultado Resultado = ExecutarNrwhost({"--versao"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stdout, "[versao: 1.0.27.1]\n");
    EXPECT_EQ(Resultado.Stderr, "");
}

TEST(Carregamento, VersaoDeUmArquivoQueNaoEModuloSaiCom2)
{
    // The same object as in ModuloSemAsExportacoes, but asked only for its version; here the
    // message must name the file.
    const TResultado Resultado = ExecutarNrwhost({"--versao", "--plugin", NRW_NHOST});
    EXPECT_EQ(Resultado.Saida, 2);
    EXPECT_NE(Resultado.Stderr.find(NRW_NHOST), std::string::npos) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stdout, "");
}

TEST(Carregamento, AjudaListaAsOpcoesESaiCom0)
{
    const TResultado Resultado = ExecutarNrwhost({"--help"});
    EXPECT_EQ(Resultado.Saida, 0);
    // Each text is looked for on its own, so a failure tells which one the help lacks. The last is
    // not an option but a number the help must mention.
    for (const char* Opcao : {"--banco", "--consulta", "--param", "--formato", "--saida", "--modelo", "--plugin",
                              "--decimal", "--milhar", "--versao", "130"}) {
        EXPECT_NE(Resultado.Stdout.find(Opcao), std::string::npos) << Opcao;
    }
}

TEST(Carregamento, OpcaoComIgualEParametrosDeNomesDiferentesValem)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, UmContrato);
    // Mixes "--opcao=valor" with the two-word form. --param appears twice and is accepted, because
    // the rule of one use per option does not apply to parameters of different names.
    const TResultado Resultado =
        ExecutarNrwhost({"--banco=" + Banco, "--formato=jsonl", "--param=pCopias=3", "--param", "pListarZerados=1"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    const auto Trace = LerTrace(Resultado.Stdout);
    // One contract in three copies gives three pages.
    EXPECT_EQ(Eventos(Trace, "fim_pagina").size(), 3u);
    // Guards the [0] below, which would read past the end of an empty list.
    ASSERT_FALSE(Eventos(Trace, "secao").empty());
    EXPECT_EQ(Eventos(Trace, "secao")[0].Parametros.at("pListarZerados"), "1");
}

TEST(Carregamento, OMaximoDeCopiasEImpresso)
{
    const TPastaTemporaria Pasta;
    // 99 is the top of the range that the refusal of pCopias=0 states as 1 to 99. With one
    // contract of one page, the count of pages is the count of copies.
    const TResultado Resultado =
        ExecutarNrwhost({"--banco", CriarBanco(Pasta, UmContrato), "--formato", "jsonl", "--param", "pCopias=99"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(Eventos(LerTrace(Resultado.Stdout), "fim_pagina").size(), 99u);
}

// The options' problems and those of the files they name, in one refusal: the user fixes them all in one go.
TEST(Carregamento, ProblemasDasOpcoesEDosArquivosNumaSoRecusa)
{
    const TPastaTemporaria Pasta;
    // Seven problems from eight options: xx, ab and q are bad values, the second --formato is a
    // repetition although pdf itself is valid, pCopias is out of range, and two files are missing.
    const TResultado Resultado =
        ExecutarNrwhost({"--formato", "xx", "--decimal", "ab", "--milhar", "q", "--banco", Pasta.Caminho("nao.db"),
                         "--modelo", Pasta.Caminho("nao.modelo"), "--formato", "pdf", "--param", "pCopias=0"});
    EXPECT_EQ(Resultado.Saida, 2);
    EXPECT_EQ(Resultado.Stdout, "");
    // The whole text is compared, so the order counts too: the problems of the options come first,
    // as given, and those of the files after them, even though --banco and --modelo stand before
    // the second --formato.
    EXPECT_EQ(Resultado.Stderr,
              "nrwhost: 7 problemas impedem a impressão; nada foi escrito:\n"
              "  - A opção --formato aceita texto, pdf, html, jsonl ou nenhum, não 'xx'.\n"
              "  - A opção --decimal pede um só caractere, não 'ab'.\n"
              "  - A opção --milhar aceita só ',', '.', ''' ou o espaço, não 'q'.\n"
              "  - A opção --formato foi dada mais de uma vez ('xx' e 'pdf'); dê cada opção uma vez só.\n"
              "  - --param 'pCopias=0': o número de cópias é um número inteiro de 1 a 99, escrito só com algarismos, "
              "sem zero à esquerda.\n"
              "  - Banco de dados '" +
                  Pasta.Caminho("nao.db") +
                  "' não existe.\n"
                  "  - modelo '" +
                  Pasta.Caminho("nao.modelo") +
                  "': não existe\n"
                  "Use 'nrwhost --help' para ver as opções.\n");
}

// A bad --banco or --modelo value is told as such; the sample database and the default template it would fall
// back to are not opened, so the refusal holds nothing the user did not ask for.
TEST(Carregamento, ValorRecusadoNaoVerificaOPadrao)
{
    // An empty value after '=' counts as given, not as left out, and each option says in its own
    // words what it wants: a file or a connection for --banco, a file path for --modelo.
    const TResultado Resultado = ExecutarNrwhost({"--banco=", "--modelo=", "--formato", "docx"});
    EXPECT_EQ(Resultado.Saida, 2);
    EXPECT_EQ(Resultado.Stderr,
              "nrwhost: 3 problemas impedem a impressão; nada foi escrito:\n"
              "  - A opção --banco pede um arquivo ou uma conexão, não um texto vazio.\n"
              "  - A opção --modelo pede um caminho de arquivo, não um texto vazio.\n"
              "  - A opção --formato aceita texto, pdf, html, jsonl ou nenhum, não 'docx'.\n"
              "Use 'nrwhost --help' para ver as opções.\n");
}

TEST(Carregamento, AjudaOuVersaoComProblemaSaiCom2SemResponder)
{
    // The bad option comes after the request, so nrwhost must read all its arguments before it
    // answers.
    for (const char* Pedido : {"--help", "--versao"}) {
        const TResultado Resultado = ExecutarNrwhost({Pedido, "--formato", "docx"});
        EXPECT_EQ(Resultado.Saida, 2) << Pedido;
        EXPECT_EQ(Resultado.Stdout, "") << Pedido;
        // A single problem follows "nrwhost: " directly, without the count and the list used for
        // several.
        EXPECT_EQ(Resultado.Stderr,
                  "nrwhost: A opção --formato aceita texto, pdf, html, jsonl ou nenhum, não 'docx'.\n"
                  "Use 'nrwhost --help' para ver as opções.\n")
            << Pedido;
    }
}

}  // namespace
