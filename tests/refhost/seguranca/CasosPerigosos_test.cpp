// The dangerous cases, one row each: the command, the message, the exit status, and the checksums of every input
// and of an output file that was there before, taken before and after the run. Inputs never change; a refused run
// (exit 2) leaves the old output and the folder exactly as they were; no run leaves a temporary file behind.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "refhost/BancoSQLite.h"
#include "tests/refhost/seguranca/CopiaNrwhost.h"

namespace {

namespace fs = std::filesystem;

const char* const UmContrato = "INSERT INTO Linha (ValorEvento) VALUES (10);";
const char* const ModeloMinimo = "[secao 12]\nRecibo do contrato {c:CodigoFuncContr}: {p:C0}\n";
const char* const SaidaAntiga = "recibos de uma impressão anterior\n";

// What a row works on: the copy of nrwhost, a database and a template of the test's own, and the old output.
struct TCenario {
    const TPastaTemporaria& Pasta;
    TCopiaNrwhost Copia;
    std::string Banco;
    std::string Modelo;
    std::string Saida;
    TAmbiente Ambiente;
    bool SemSaida = false;  // the run writes to standard output: no --saida is added
    // The files whose bytes must not change, by the part they play.
    std::map<std::string, std::string> Entradas;

    std::string Em(const std::string& Nome) const { return Pasta.Caminho(Nome); }
    // The sample database, built by one run of the copy as a user's first run builds it.
    void ConstruirBancoExemplo()
    {
        TAmbiente SemSaida = Ambiente;
        ASSERT_EQ(ExecutarNrwhostEm(SemSaida, {"--formato", "nenhum"}).Saida, 0);
        Entradas["banco de exemplo"] = Copia.BancoExemplo();
        ASSERT_FALSE(Entradas["banco de exemplo"].empty());
    }
};

struct TCasoPerigoso {
    const char* Nome;
    const char* Sql;  // the rows of the test database after the fixture tables
    // The arguments of the run; "--saida" and the old output are added when they are not among them.
    std::function<std::vector<std::string>(TCenario&)> Argumentos;
    int Saida;
    std::string Mensagem;  // a part of stderr
};

void PrintTo(const TCasoPerigoso& Caso, std::ostream* Saida) { *Saida << Caso.Nome; }

std::string Varias(int Quantas, const std::string& Linha)
{
    std::string Texto;
    for (int I = 0; I < Quantas; ++I) {
        Texto += Linha;
    }
    return Texto;
}

class CasoPerigoso : public ::testing::TestWithParam<TCasoPerigoso> {};

TEST_P(CasoPerigoso, NenhumaEntradaMudaEARecusaNaoTocaNaSaida)
{
    const TCasoPerigoso& Caso = GetParam();
    const TPastaTemporaria Pasta;
    TCenario Cenario{Pasta, TCopiaNrwhost(Pasta), "", Pasta.Caminho("m.modelo"), Pasta.Caminho("saida.txt"), {}, false,
                     {}};
    Cenario.Ambiente = Cenario.Copia.Ambiente();
    Cenario.Banco = CriarBanco(Pasta, Caso.Sql);
    EscreverArquivo(Cenario.Modelo, ModeloMinimo);
    EscreverArquivo(Cenario.Saida, SaidaAntiga);
    Cenario.Entradas = {{"banco de dados", Cenario.Banco},
                        {"modelo", Cenario.Modelo},
                        {"programa", Cenario.Copia.Programa},
                        {"biblioteca", Cenario.Copia.Biblioteca},
                        {"módulo", Cenario.Copia.Modulo},
                        {"script do exemplo", Cenario.Copia.Script},
                        {"modelo padrão", Cenario.Copia.ModeloPadrao},
                        {"formulário padrão", Cenario.Copia.FormularioPadrao}};
    std::vector<std::string> Argumentos = Caso.Argumentos(Cenario);
    const auto Tem = [&](const char* Opcao) {
        return std::find(Argumentos.begin(), Argumentos.end(), Opcao) != Argumentos.end();
    };
    if (!Cenario.SemSaida && !Tem("--saida") && !Tem("--versao")) {
        Argumentos.insert(Argumentos.end(), {"--saida", Cenario.Saida});
    }
    std::map<std::string, std::string> Antes;
    for (const auto& [Papel, Caminho] : Cenario.Entradas) {
        Antes[Papel] = Soma(Caminho);
    }
    const std::string SaidaAntes = Soma(Cenario.Saida);
    const auto PastaAntes = ConteudoDaPasta(Pasta.Caminho("."));

    const TResultado Resultado = ExecutarNrwhostEm(Cenario.Ambiente, Argumentos);

    EXPECT_EQ(Resultado.Saida, Caso.Saida) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find(Caso.Mensagem), std::string::npos) << Resultado.Stderr;
    for (const auto& [Papel, Caminho] : Cenario.Entradas) {
        EXPECT_EQ(Soma(Caminho), Antes[Papel]) << Papel << ": " << Caminho;
    }
    const auto PastaDepois = ConteudoDaPasta(Pasta.Caminho("."));
    if (Caso.Saida == 2) {
        EXPECT_EQ(Soma(Cenario.Saida), SaidaAntes);
        EXPECT_EQ(PastaDepois, PastaAntes);
        EXPECT_EQ(Resultado.Stdout, "");
    } else {
        // The run wrote: its receipts, or what it got to with its closing note, replaced the old file whole.
        EXPECT_NE(Soma(Cenario.Saida), SaidaAntes);
        EXPECT_EQ(LerArquivo(Cenario.Saida).find(SaidaAntiga), std::string::npos);
    }
    for (const auto& Nome : PastaDepois) {
        EXPECT_EQ(Nome.find(".nrwhost-"), std::string::npos) << Nome;
    }
}

// "@pasta" and "@modelo" stand for the test's folder and template, which a row cannot know when it is written.
std::string Substituir(const TCenario& C, const std::string& Argumento)
{
    return Argumento == "@pasta" ? C.Pasta.Caminho(".") : Argumento == "@modelo" ? C.Modelo : Argumento;
}

// The test database, the output that Caminho gives, and more arguments.
std::function<std::vector<std::string>(TCenario&)> SaidaEm(std::function<std::string(TCenario&)> Caminho,
                                                           std::vector<std::string> Mais = {})
{
    return [Caminho = std::move(Caminho), Mais = std::move(Mais)](TCenario& C) {
        std::vector<std::string> Argumentos = {"--banco", C.Banco, "--saida", Caminho(C)};
        for (const std::string& Argumento : Mais) {
            Argumentos.push_back(Substituir(C, Argumento));
        }
        return Argumentos;
    };
}

// The test database and template, and more arguments; the old output file is the output.
std::function<std::vector<std::string>(TCenario&)> Com(std::vector<std::string> Mais)
{
    return [Mais = std::move(Mais)](TCenario& C) {
        std::vector<std::string> Argumentos = {"--banco", C.Banco, "--modelo", C.Modelo};
        for (const std::string& Argumento : Mais) {
            Argumentos.push_back(Substituir(C, Argumento));
        }
        return Argumentos;
    };
}

const std::string OBanco = "a saída é o próprio banco de dados";

// A contract whose main query gives a name of a million characters, for a form to show.
const char* const ComNomeLongo =
    "INSERT INTO Linha (ValorEvento) VALUES (10);"
    "INSERT INTO ConsultaSQL SELECT 'ComNome', replace(Texto, 'ReferEvento, DATARESC',"
    " 'ReferEvento, DATARESC, printf(''%.*c'', 1000000, ''A'') AS Nome') FROM ConsultaSQL"
    " WHERE Nome = 'ReciboRescisao';";

// A run in Formato of the main query Consulta, laid out from a form of the test's own.
std::function<std::vector<std::string>(TCenario&)> ComFormulario(std::string Formato, std::string Texto,
                                                                 std::string Consulta = "ReciboRescisao")
{
    return [Formato = std::move(Formato), Texto = std::move(Texto), Consulta = std::move(Consulta)](TCenario& C) {
        const std::string Formulario = C.Em("proprio.formulario");
        EscreverArquivo(Formulario, Texto);
        C.Entradas["formulário"] = Formulario;
        return std::vector<std::string>{"--banco",   C.Banco, "--consulta",   Consulta,
                                        "--formato", Formato, "--formulario", Formulario};
    };
}

const std::string CaixaDoNome = "[secao 12]\ncaixa 10 10 120 9 | 02 | Nome | {c:Nome}\n";
const std::string CaixaDoContrato = "[secao 12]\ncaixa 10 10 120 9 | 02 | Contrato | {c:CodigoFuncContr}\n";

INSTANTIATE_TEST_SUITE_P(
    Tabela, CasoPerigoso,
    ::testing::Values(
        // The output is an input.
        TCasoPerigoso{"SaidaEOBanco", UmContrato, SaidaEm([](TCenario& C) { return C.Banco; }), 2, OBanco},
        TCasoPerigoso{"SaidaEOBancoPorOutroCaminho", UmContrato,
                      SaidaEm([](TCenario& C) { return C.Em("./plugin/../teste.db"); }), 2, OBanco},
        TCasoPerigoso{"SaidaEOBancoPorLigacaoSimbolica", UmContrato, SaidaEm([](TCenario& C) {
                          fs::create_symlink("teste.db", C.Em("ligacao.db"));
                          return C.Em("ligacao.db");
                      }),
                      2, OBanco},
        TCasoPerigoso{"SaidaEOBancoPorLigacaoFisica", UmContrato, SaidaEm([](TCenario& C) {
                          fs::create_hard_link(C.Banco, C.Em("outro-nome.db"));
                          return C.Em("outro-nome.db");
                      }),
                      2, OBanco},
        TCasoPerigoso{"SaidaPadraoAcrescentadaAoBanco", UmContrato,
                      [](TCenario& C) {
                          C.Ambiente.Stdout = C.Banco;
                          C.Ambiente.AcrescentarStdout = true;
                          C.SemSaida = true;
                          return std::vector<std::string>{"--banco", C.Banco};
                      },
                      2, "Não é possível escrever na saída padrão: " + OBanco},
        TCasoPerigoso{"DevStdoutAcrescentadaAoBanco", UmContrato,
                      [](TCenario& C) {
                          C.Ambiente.Stdout = C.Banco;
                          C.Ambiente.AcrescentarStdout = true;
                          return std::vector<std::string>{"--banco", C.Banco, "--saida", "/dev/stdout"};
                      },
                      2, OBanco},
        TCasoPerigoso{"SaidaEOWalQueAindaNaoExiste", UmContrato, SaidaEm([](TCenario& C) { return C.Banco + "-wal"; }),
                      2, "a saída é o arquivo -wal do banco de dados"},
        TCasoPerigoso{"SaidaELigacaoParaOJournalQueAindaNaoExiste", UmContrato, SaidaEm([](TCenario& C) {
                          fs::create_symlink("teste.db-journal", C.Em("diario"));
                          return C.Em("diario");
                      }),
                      2, "a saída é o arquivo -journal do banco de dados"},
        TCasoPerigoso{"SaidaEOBancoDeExemplo", "",
                      [](TCenario& C) {
                          C.ConstruirBancoExemplo();
                          return std::vector<std::string>{"--saida", C.Copia.BancoExemplo()};
                      },
                      2, OBanco},
        TCasoPerigoso{"SaidaEOScriptDoExemplo", "",
                      [](TCenario& C) {
                          C.ConstruirBancoExemplo();
                          return std::vector<std::string>{"--saida", C.Copia.Script};
                      },
                      2, "a saída é o script do banco de exemplo"},
        TCasoPerigoso{"SaidaEOModeloDado", UmContrato,
                      SaidaEm([](TCenario& C) { return C.Modelo; }, {"--modelo", "@modelo"}), 2,
                      "a saída é o próprio modelo dos recibos"},
        TCasoPerigoso{"SaidaEOModeloPadrao", UmContrato, SaidaEm([](TCenario& C) { return C.Copia.ModeloPadrao; }), 2,
                      "a saída é o próprio modelo dos recibos"},
        TCasoPerigoso{"SaidaEOFormularioPadrao", UmContrato,
                      SaidaEm([](TCenario& C) { return C.Copia.FormularioPadrao; }, {"--formato", "pdf"}), 2,
                      "a saída é o próprio formulário dos recibos"},
        TCasoPerigoso{"FormularioQueEPasta", UmContrato, Com({"--formato", "html", "--formulario", "/tmp"}), 2,
                      "formulário '/tmp': "},
        TCasoPerigoso{"SaidaEOModulo", UmContrato, SaidaEm([](TCenario& C) { return C.Copia.Modulo; }), 2,
                      "a saída é o próprio módulo"},
        TCasoPerigoso{"SaidaEABibliotecaDeExecucao", UmContrato,
                      SaidaEm([](TCenario& C) { return C.Copia.Biblioteca; }), 2,
                      "a saída é a biblioteca de execução do módulo"},
        TCasoPerigoso{"SaidaEOProprioNrwhost", UmContrato, SaidaEm([](TCenario& C) { return C.Copia.Programa; }), 2,
                      "a saída é o próprio executável do nrwhost"},

        // A stored query that is one statement with a note after it.
        TCasoPerigoso{"ConsultaComNotaDepoisDoPontoEVirgula",
                      "INSERT INTO ConsultaSQL SELECT 'Anotada', Texto || '; -- a de sempre' FROM ConsultaSQL"
                      " WHERE Nome = 'ReciboRescisao'; INSERT INTO Linha (ValorEvento) VALUES (10);",
                      Com({"--consulta", "Anotada"}), 0, ""},

        // Dates no calendar holds, where the twelfths of maternity leave are counted.
        // Numbers, not date texts: the columns of a real database may hold them so.
        TCasoPerigoso{"DataRescisaoForaDoCalendario",
                      "INSERT INTO Linha (CodigoEstrut) VALUES ('05.15.01.01');"
                      "INSERT INTO ConsultaSQL SELECT 'DataEnorme', replace(Texto, 'ReferEvento, DATARESC',"
                      " 'ReferEvento, 1e300 AS DATARESC') FROM ConsultaSQL WHERE Nome = 'ReciboRescisao';",
                      Com({"--consulta", "DataEnorme"}), 1,
                      "AvosLicMat: DATARESC do contrato 1 da empresa 1 está fora do calendário"},
        TCasoPerigoso{"InicioDeLicencaForaDoCalendario",
                      "INSERT INTO Linha (CodigoEstrut) VALUES ('05.15.01.01');"
                      "DROP TABLE LicencaMaternidade; CREATE TABLE LicencaMaternidade (CodigoEmpresa INTEGER,"
                      " CodigoFuncContr INTEGER, DataInicio REAL, DataFim REAL);"
                      "INSERT INTO LicencaMaternidade VALUES (1, 1, 1e300, NULL);",
                      Com({}), 1,
                      "AvosLicMat: DataInicio de uma licença-maternidade do contrato 1 da empresa 1 está fora"},

        // Templates that are no template file.
        TCasoPerigoso{"ModeloQueNuncaAcaba", UmContrato, Com({"--modelo", "/dev/zero"}), 2,
                      "modelo '/dev/zero': não é um arquivo comum"},
        TCasoPerigoso{"ModeloQueEPasta", UmContrato, Com({"--modelo", "@pasta"}), 2, "é uma pasta"},
        // Opened as a file, a pipe nobody writes to would hold the run forever.
        TCasoPerigoso{"ModeloQueEUmCanal", UmContrato,
                      [](TCenario& C) {
                          EXPECT_EQ(mkfifo(C.Em("canal.modelo").c_str(), 0600), 0);
                          return std::vector<std::string>{"--banco", C.Banco, "--modelo", C.Em("canal.modelo")};
                      },
                      2, "não é um arquivo comum"},
        TCasoPerigoso{"ModeloGrandeDemais", UmContrato,
                      [](TCenario& C) {
                          EscreverArquivo(C.Em("grande.modelo"),
                                          std::string(ModeloMinimo) + Varias(1024 * 1024 / 7 + 1, "# nota\n"));
                          return std::vector<std::string>{"--banco", C.Banco, "--modelo", C.Em("grande.modelo")};
                      },
                      2, "passa de 1 MB, o maior tamanho aceito"},
        TCasoPerigoso{"ModeloComMarcaDeOrdemDeBytes", UmContrato,
                      [](TCenario& C) {
                          EscreverArquivo(C.Em("bom.modelo"), "\xEF\xBB\xBF" + std::string(ModeloMinimo));
                          return std::vector<std::string>{"--banco", C.Banco, "--modelo", C.Em("bom.modelo")};
                      },
                      2, "marca de ordem de bytes (BOM)"},

        // What a person sees on the form: long and odd values, odd measures, a missing type.
        TCasoPerigoso{"NomeDeUmMilhaoDeCaracteresNoPdf", ComNomeLongo, ComFormulario("pdf", CaixaDoNome, "ComNome"), 0,
                      ""},
        TCasoPerigoso{"NomeDeUmMilhaoDeCaracteresNoHtml", ComNomeLongo, ComFormulario("html", CaixaDoNome, "ComNome"),
                      0, ""},
        TCasoPerigoso{"FormularioComMedidaNan", UmContrato,
                      ComFormulario("pdf", "[secao 12]\ncaixa nan 10 60 9 | 01 | Nome | {c:CodigoFuncContr}\n"), 2,
                      "linha 2: X 'nan' não é um número"},
        TCasoPerigoso{"FormularioComMinimoInfinito", UmContrato,
                      ComFormulario("html", "minimo inf\n" + CaixaDoContrato), 2,
                      "linha 1: o tamanho 'inf' não é um número"},
        TCasoPerigoso{"FormularioComMarcaDeOrdemDeBytes", UmContrato,
                      ComFormulario("pdf", "\xEF\xBB\xBF# recibo\n" + CaixaDoContrato), 2,
                      "marca de ordem de bytes (BOM)"},
        TCasoPerigoso{"FonteQueNaoEstaInstalada", UmContrato,
                      ComFormulario("pdf", "fonte Letra Que Ninguem Tem\n" + CaixaDoContrato), 0,
                      "aviso: A fonte 'Letra Que Ninguem Tem' do formulário '"},
        TCasoPerigoso{"InversaoDaDireitaEscapadaNoAviso", UmContrato, Com({"--param", "pQualquer=\u202Elive"}), 0,
                      "\\u202Elive"},

        // Number separators that would make other amounts of the amounts.
        TCasoPerigoso{"SeparadoresQueSaoDigitos", UmContrato, Com({"--decimal", "5", "--milhar", "0"}), 2,
                      "--decimal aceita só ',', '.', ''' ou o espaço, não '5'"},
        TCasoPerigoso{"SeparadorQueELetra", UmContrato, Com({"--milhar", "x"}), 2,
                      "--milhar aceita só ',', '.', ''' ou o espaço, não 'x'"},

        // Failures that are not the runtime's own.
        TCasoPerigoso{"MemoriaQueFaltaNoMeio", UmContrato,
                      Com({"--plugin", NRW_MODULO_QUE_FALHA, "--param", "pFalha=memoria"}), 1,
                      "erro: memória insuficiente\n"},
        TCasoPerigoso{"ExcecaoEstrangeiraNoMeio", UmContrato,
                      Com({"--plugin", NRW_MODULO_QUE_FALHA, "--param", "pFalha=estrangeira"}), 1,
                      "erro: falha estrangeira\n"},
        TCasoPerigoso{"MemoriaQueFaltaAntesDeImprimir", UmContrato, Com({"--versao", "--plugin", NRW_MODULO_QUE_FALHA}),
                      2, "nrwhost: memória insuficiente."},

        // A file at its size limit, as `ulimit -f` sets it: the write fails, the run says so.
        TCasoPerigoso{"ArquivoNoLimiteDeTamanho",
                      "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 60)"
                      " INSERT INTO Linha (CodigoFuncContr, ValorEvento) SELECT I, I FROM N;",
                      [](TCenario& C) {
                          C.Ambiente.LimiteArquivo = 1000;
                          return std::vector<std::string>{"--banco", C.Banco, "--modelo", C.Modelo};
                      },
                      1, "o arquivo chegou ao tamanho máximo permitido.\n"}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

// The sample database is nrwhost's own file: one that is no database any more (an output was once written over it)
// is built again, and a script that builds nothing leaves no file that every later run would refuse.
TEST(BancoDeExemplo, EstragadoEConstruidoDeNovo)
{
    const TPastaTemporaria Pasta;
    const TCopiaNrwhost Copia(Pasta);
    ASSERT_EQ(ExecutarNrwhostEm(Copia.Ambiente(), {"--formato", "nenhum"}).Saida, 0);
    const std::string Banco = Copia.BancoExemplo();
    ASSERT_FALSE(Banco.empty());
    EscreverArquivo(Banco, SaidaAntiga);
    const TResultado Resultado = ExecutarNrwhostEm(Copia.Ambiente(), {"--formato", "nenhum"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(LerArquivo(Banco).substr(0, 16), std::string("SQLite format 3\0", 16));
}

TEST(BancoDeExemplo, ScriptQueNaoCriaNadaNaoDeixaArquivo)
{
    const TPastaTemporaria Pasta;
    const TCopiaNrwhost Copia(Pasta);
    EscreverArquivo(Copia.Script, "-- nada\n");
    // The cache folder itself may be made; what must not stay is a file in it.
    std::filesystem::create_directories(Copia.Cache + "/nrw");
    const auto Antes = ConteudoDaPasta(Pasta.Caminho("."));
    const TResultado Resultado = ExecutarNrwhostEm(Copia.Ambiente(), {"--formato", "nenhum"});
    EXPECT_EQ(Resultado.Saida, 2) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find("não criou nenhuma tabela"), std::string::npos) << Resultado.Stderr;
    EXPECT_EQ(ConteudoDaPasta(Pasta.Caminho(".")), Antes);
}

}  // namespace
