// How a finished run tells the user what happened: a selection without rows says so in every format, the trace
// closes with its counts, warnings are listed once per text with the contracts they concern, a parameter nobody
// reads is pointed out, and text from the database never drives the terminal.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"

namespace {

// The fixture's main query limited to one company.
const char* const ConsultaDaEmpresa = R"(
    INSERT INTO ConsultaSQL SELECT 'DaEmpresa', replace(Texto, 'FROM Linha',
        'FROM Linha WHERE CodigoEmpresa = :pCodigoEmpresa') FROM ConsultaSQL WHERE Nome = 'ReciboRescisao';
    INSERT INTO Linha (CodigoEmpresa, CodigoFuncContr, ValorEvento) VALUES (1, 10, 5), (1, 11, 6);
)";

// Shared by the checks of stderr, text, pdf and trace. It holds single quotes but no double quote
// or backslash, so it fits a JSON string as it stands; html needs its own spelling of the quotes.
const std::string SemRecibos =
    "Nenhum recibo a imprimir: a consulta 'DaEmpresa' não selecionou nenhuma linha com pCodigoEmpresa=99.";

// The parameter is the value passed to --formato, and it also becomes the suffix of the test's
// name.
class SelecaoVazia : public ::testing::TestWithParam<const char*> {};

// Each format makes the same run: exit code and stderr must be alike in all five, and only what is
// expected on stdout changes from branch to branch.
TEST_P(SelecaoVazia, DizQueNaoHaReciboNoStderrENaSaidaESai0)
{
    const std::string Formato = GetParam();
    const TPastaTemporaria Pasta;
    EscreverArquivo(Pasta.Caminho("minimo.modelo"), ModeloMinimo);
    EscreverArquivo(Pasta.Caminho("minimo.formulario"), "[secao 12]\ntexto 10 10 50 9 | {c:CodigoFuncContr}\n");
    // ConsultaDaEmpresa inserts rows for company 1 only, so filtering by company 99 leaves the
    // query valid but without rows.
    const TResultado Resultado =
        ExecutarNrwhost({"--banco", CriarBanco(Pasta, ConsultaDaEmpresa), "--consulta", "DaEmpresa", "--param",
                         "pCodigoEmpresa=99", "--modelo", Pasta.Caminho("minimo.modelo"), "--formulario",
                         Pasta.Caminho("minimo.formulario"), "--formato", Formato});

    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    // Compared whole rather than searched, so a stray warning beside the notice fails the test
    // too.
    EXPECT_EQ(Resultado.Stderr, "nrwhost: " + SemRecibos + "\n");
    if (Formato == "texto") {
        EXPECT_EQ(Resultado.Stdout, SemRecibos + "\n");
    } else if (Formato == "html") {
        // The notice's apostrophes are expected as character references, which is why SemRecibos
        // can't be compared directly here.
        const std::string EmHtml =
            "Nenhum recibo a imprimir: a consulta &#39;DaEmpresa&#39; não selecionou nenhuma "
            "linha com pCodigoEmpresa=99.";
        EXPECT_NE(Resultado.Stdout.find("<p class=\"vazio\">" + EmHtml + "</p>"), std::string::npos)
            << Resultado.Stdout;
        EXPECT_EQ(Resultado.Stdout.find("<section"), std::string::npos);
    } else if (Formato == "pdf") {
        // A whole document rather than an empty output, whose page says why it holds no receipt.
        EXPECT_EQ(Resultado.Stdout.rfind("%PDF-", 0), 0u);
        // The end-of-file marker closes a PDF, so output cut short would fail here even with a
        // good header.
        EXPECT_NE(Resultado.Stdout.find("%%EOF"), std::string::npos);
        EscreverArquivo(Pasta.Caminho("vazio.pdf"), Resultado.Stdout);
        const std::string Comando = "pdftotext " + Pasta.Caminho("vazio.pdf") + " " + Pasta.Caminho("vazio.txt");
        // Stops the test on failure, because the text file read next exists only if pdftotext
        // wrote it.
        ASSERT_EQ(std::system(Comando.c_str()), 0) << Comando;
        std::string Texto = LerArquivo(Pasta.Caminho("vazio.txt"));
        std::replace(Texto.begin(), Texto.end(), '\n', ' ');  // the notice wraps at the page's width
        EXPECT_NE(Texto.find(SemRecibos), std::string::npos) << Texto;
    } else if (Formato == "jsonl") {
        // These two lines are the whole trace. The notice has tipo 0 and isn't counted as a
        // warning: avisos stays 0, whereas the tipo 1 message of the unread parameter further down
        // is counted.
        EXPECT_EQ(Linhas(Resultado.Stdout),
                  (std::vector<std::string>{R"({"evento":"mensagem_host","tipo":0,"texto":")" + SemRecibos + R"("})",
                                            R"({"evento":"concluido","recibos":0,"copias":0,"avisos":0})"}));
    } else {
        EXPECT_EQ(Resultado.Stdout, "");
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so a format with other
// characters would need converting in the lambda. A format added here without a branch of its own
// falls into the last else, which expects an empty stdout.
INSTANTIATE_TEST_SUITE_P(Formatos, SelecaoVazia, ::testing::Values("texto", "pdf", "html", "jsonl", "nenhum"),
                         [](const auto& Info) { return std::string(Info.param); });

// Three contracts, two copies each; the second contract's event without a form line warns.
TEST(Fechamento, TraceTerminaComRecibosCopiasEAvisos)
{
    const TPastaTemporaria Pasta;
    // Contract 11 has two rows but gives one receipt, so four rows make 3 receipts and, with
    // pCopias=2, 6 copies. The row of event 150 has CampoRescisao 0 and warns once, not once per
    // copy.
    const TResultado Resultado = ExecutarNrwhost({"--banco", CriarBanco(Pasta, R"(
        INSERT INTO Linha (CodigoFuncContr, CampoRescisao, CodigoEvento, ValorEvento) VALUES
            (10, 29, 100, 1), (11, 29, 100, 2), (11, 0, 150, 3), (12, 29, 100, 4);
    )"),
                                                  "--formato", "jsonl", "--param", "pCopias=2"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    const auto Todas = Linhas(Resultado.Stdout);
    // Must stop the test here: calling back() on an empty vector is undefined.
    ASSERT_FALSE(Todas.empty());
    EXPECT_EQ(Todas.back(), R"({"evento":"concluido","recibos":3,"copias":6,"avisos":1})");
    // With the check above, this makes the closing event both the last and the only one of its
    // kind.
    EXPECT_EQ(Eventos(LerTrace(Resultado.Stdout), "concluido").size(), 1u);
}

// Twelve contracts give the same warning, the third twice; one gives another. People read each text once with
// where it came from; the trace keeps every message as it was sent.
class AvisosAgrupados : public ::testing::Test {
protected:
    TResultado Rodar(const std::string& Formato)
    {
        return ExecutarNrwhost({"--banco", Banco, "--formato", Formato, "--modelo", Pasta.Caminho("minimo.modelo"),
                                "--formulario", Pasta.Caminho("minimo.formulario")});
    }

    // Must stay declared before Banco: members are initialised in declaration order, and Banco's
    // initialiser already writes into this folder.
    TPastaTemporaria Pasta;
    // Besides creating the database, the initialiser writes the model and form files that Rodar
    // names, so they exist before a test body starts. GoogleTest builds a new fixture object for
    // each test, so no test sees another's folder.
    std::string Banco = [this] {
        EscreverArquivo(Pasta.Caminho("minimo.modelo"), ModeloMinimo);
        EscreverArquivo(Pasta.Caminho("minimo.formulario"), "[secao 12]\ntexto 10 10 50 9 | {c:CodigoFuncContr}\n");
        // The recursive query gives contracts 101 to 112 the Ids 10 to 120. Ids 31 and 32 fall
        // between contract 103's row (30) and contract 104's (40), so 103 has event 150 twice and
        // event 5021 once: 14 rows, 14 warnings.
        return CriarBanco(Pasta, R"(
            WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 12)
            INSERT INTO Linha (Id, CodigoEmpresa, CodigoFuncContr, CampoRescisao, CodigoEvento, ValorEvento)
            SELECT I * 10, 3, 100 + I, 0, 150, I FROM N;
            INSERT INTO Linha (Id, CodigoEmpresa, CodigoFuncContr, CampoRescisao, CodigoEvento, ValorEvento) VALUES
                (31, 3, 103, 0, 150, 1), (32, 3, 103, 1, 5021, 1);
        )");
    }();
};

const std::string Fim =
    " não é demonstrado na rescisão. Para demonstrar o evento, configure o Campo Rescisão no "
    "cadastro de Eventos.";
// 13 times is one for each of the 12 contracts plus the second row of 103, which is still listed
// once. The list stops at ten contracts, and the remaining 12 - 10 = 2 are only counted.
const std::string Agrupado150 =
    "aviso: O Evento 150" + Fim +
    " (13 vezes em 12 contratos: empresa 3, contrato 101; empresa 3, contrato 102; empresa 3, contrato 103; "
    "empresa 3, contrato 104; empresa 3, contrato 105; empresa 3, contrato 106; empresa 3, contrato 107; "
    "empresa 3, contrato 108; empresa 3, contrato 109; empresa 3, contrato 110; e mais 2 contratos)";
// A text given once carries no count, just its contract. Its wording differs from Fim, so it is
// spelled out in full.
const std::string Agrupado5021 =
    "aviso: O Evento 5021 não é demonstrado na rescisão e demonstrativo rescisão. Para demonstrar o evento, "
    "configure o Campo Rescisão no cadastro de Eventos. (empresa 3, contrato 103)";

TEST_F(AvisosAgrupados, NoStderrCadaTextoUmaVezComSeusContratos)
{
    const TResultado Resultado = Rodar("nenhum");
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stderr, Agrupado150 + "\n" + Agrupado5021 + "\n");
}

TEST_F(AvisosAgrupados, NoTextoENoHtmlAsMesmasLinhas)
{
    const TResultado Texto = Rodar("texto");
    const std::size_t Inicio = Texto.Stdout.find("Mensagens da impressão\n----------------------\n");
    ASSERT_NE(Inicio, std::string::npos) << Texto.Stdout;
    // On the 80-column page a long line goes on over lines indented by two blanks.
    std::string Secao = Texto.Stdout.substr(Inicio);
    // Each pass turns a line break and its two blanks into one blank, so "101;\n  empresa 3"
    // becomes "101; empresa 3". The break between two warnings has no indent after it and stays.
    // Every replacement removes a line break, so the loop ends.
    for (std::size_t Quebra = Secao.find("\n  "); Quebra != std::string::npos; Quebra = Secao.find("\n  ")) {
        Secao.replace(Quebra, 3, " ");
    }
    // Secao runs to the end of the output, so equality also requires that nothing follows the
    // messages.
    EXPECT_EQ(Secao, "Mensagens da impressão\n----------------------\n" + Agrupado150 + "\n" + Agrupado5021 + "\n");
    const TResultado Html = Rodar("html");
    EXPECT_NE(Html.Stdout.find("<li>" + Agrupado150 + "</li>\n<li>" + Agrupado5021 + "</li>\n"), std::string::npos)
        << Html.Stdout;
}

TEST_F(AvisosAgrupados, OTraceGuardaCadaMensagemComoEnviada)
{
    const TResultado Resultado = Rodar("jsonl");
    const auto Trace = LerTrace(Resultado.Stdout);
    const auto Mensagens = Eventos(Trace, "mensagem");
    // 12 contracts, plus the repeated row of 103, plus its event 5021. The closing count below is
    // of messages sent, 14, and not of the two grouped texts.
    ASSERT_EQ(Mensagens.size(), 14u);
    EXPECT_EQ(Mensagens[0].Campo("texto"), "O Evento 150" + Fim);
    EXPECT_EQ(Trace.back().Campo("avisos"), "14");
}

// The warning is nrwhost's, and the trace says so: the plug-in's own warning of the same run stays a message of the
// plug-in.
TEST(Fechamento, ParametroQueNinguemLeGanhaUmAviso)
{
    const TPastaTemporaria Pasta;
    EscreverArquivo(Pasta.Caminho("titulo.modelo"), "[secao 12]\n{p:pTitulo} {c:CodigoFuncContr}\n");
    const std::string EventoSemCampo = std::string(ConsultaDaEmpresa) + R"(
        INSERT INTO Linha (CodigoEmpresa, CodigoFuncContr, CampoRescisao, CodigoEvento, ValorEvento)
            VALUES (1, 11, 0, 150, 1);
    )";
    // Each parameter but one has a reader: pCodigoEmpresa the query, pTitulo the model, pCopias
    // the receipt. Only pCopia, one letter short of pCopias, is left over.
    const TResultado Resultado =
        ExecutarNrwhost({"--banco", CriarBanco(Pasta, EventoSemCampo), "--consulta", "DaEmpresa", "--modelo",
                         Pasta.Caminho("titulo.modelo"), "--formato", "jsonl", "--param", "pCodigoEmpresa=1", "--param",
                         "pTitulo=Rescisões", "--param", "pCopias=1", "--param", "pCopia=2"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    const std::string Aviso =
        "O parâmetro pCopia (--param pCopia=2) não é usado pela consulta 'DaEmpresa', pelo "
        "modelo nem pelo recibo; quis dizer pCopias?";
    const std::string DoModulo = "O Evento 150" + Fim;
    // The host's warning comes first and names no contract, since it concerns the whole run; the
    // plug-in's ends with the contract it came from.
    EXPECT_EQ(Resultado.Stderr, "aviso: " + Aviso + "\naviso: " + DoModulo + " (empresa 1, contrato 11)\n");
    const auto Trace = LerTrace(Resultado.Stdout);
    const auto DoHost = Eventos(Trace, "mensagem_host");
    ASSERT_EQ(DoHost.size(), 1u);
    EXPECT_EQ(DoHost[0].Campo("tipo"), "1");
    EXPECT_EQ(DoHost[0].Campo("texto"), Aviso);
    const auto Mensagens = Eventos(Trace, "mensagem");
    ASSERT_EQ(Mensagens.size(), 1u);
    EXPECT_EQ(Mensagens[0].Campo("texto"), DoModulo);
    // The total takes in both sources: one mensagem_host of tipo 1 and one mensagem.
    EXPECT_EQ(Trace.back().Campo("avisos"), "2");
}

// An employee's name carrying a terminal command (set the window title): shown escaped on a terminal, kept as
// data in a file.
TEST(Fechamento, ControlesDoBancoNaoChegamCrusAoTerminal)
{
    const TPastaTemporaria Pasta;
    EscreverArquivo(Pasta.Caminho("nome.modelo"), "[secao 12]\nNome: {c:CodigoEstrut}\n");
    // The control characters are built with char(27) and char(7), escape and bell, so the script
    // itself stays plain text.
    const std::string Banco = CriarBanco(
        Pasta, "INSERT INTO Linha (CodigoEstrut, ValorEvento) VALUES ('Ana' || char(27) || ']0;x' || char(7), 1);");
    const std::vector<std::string> Argumentos = {"--banco", Banco, "--modelo", Pasta.Caminho("nome.modelo")};

    const TResultado Terminal = ExecutarNrwhostNoTerminal(Argumentos);
    EXPECT_EQ(Terminal.Saida, 0) << Terminal.Stdout;
    EXPECT_NE(Terminal.Stdout.find("Nome: Ana\\x1B]0;x\\x07"), std::string::npos) << Terminal.Stdout;
    // Covers the whole output, not just the name: no raw escape character may reach the terminal
    // from anywhere.
    EXPECT_EQ(Terminal.Stdout.find('\x1b'), std::string::npos);

    // Same arguments as above, so only the destination of the output accounts for the different
    // bytes.
    const TResultado Arquivo = ExecutarNrwhost(Argumentos);
    EXPECT_EQ(Arquivo.Stdout, "Nome: Ana\x1b]0;x\a\n");
}

// A value that clears the screen, refused: the refusal names it escaped, whichever part of nrwhost refuses it.
TEST(Fechamento, ControlesNumaMensagemDeRecusaAparecemEscapados)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, "");
    struct TCaso {
        const char* Nome;
        std::vector<std::string> Argumentos;
        const char* Escapado;
    };
    // Each case brings the same sequence in by another way: a query name looked up in the
    // database, an unknown option, and the port of the servir command. The expected text includes
    // the quotes, so the value must appear complete between them.
    const std::vector<TCaso> Casos = {
        {"consulta", {"--banco", Banco, "--consulta", "X\x1b[2J", "--formato", "jsonl"}, "'X\\x1B[2J'"},
        {"opção desconhecida", {"--x\x1b[2J"}, "'--x\\x1B[2J'"},
        {"porta de servir", {"servir", "--porta", "1\x1b[2J"}, "'1\\x1B[2J'"},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        const TResultado Resultado = ExecutarNrwhost(Caso.Argumentos);
        // A refused command line exits with 2, unlike the empty selection and the warnings above,
        // which exit with 0.
        EXPECT_EQ(Resultado.Saida, 2);
        EXPECT_NE(Resultado.Stderr.find(Caso.Escapado), std::string::npos) << Resultado.Stderr;
        EXPECT_EQ(Resultado.Stderr.find('\x1b'), std::string::npos);
    }
}

}  // namespace
