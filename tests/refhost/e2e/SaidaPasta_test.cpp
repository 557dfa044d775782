// --saida-pasta: one file per contract with all its copies, a manifest whose digests match the files, nothing
// written when a name is taken (unless --substituir) or is no plain file, and a failed run that keeps the finished
// receipts and says which one it dropped.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Comando.h"

namespace {

using ::testing::HasSubstr;

// Three contracts of company 1; a query that adds the employee's name, one of them a path out of the folder.
const char* const TresContratos = R"(
    INSERT INTO Linha (CodigoFuncContr, ValorEvento) VALUES (10, 100), (10, 5), (11, 200), (12, 300);
    INSERT INTO ConsultaSQL SELECT 'ComNome', replace(Texto, 'FROM Linha',
        ', CASE CodigoFuncContr WHEN 10 THEN ''José da Conceição'' WHEN 11 THEN ''../../fora'' END AS NomeEmpregado
         FROM Linha') FROM ConsultaSQL WHERE Nome = 'ReciboRescisao';
)";

// Company, contract and employee's name make up each file name. Accents are dropped and spaces
// become hyphens, "../../fora" is reduced to "fora", and contract 12, which the CASE leaves NULL
// for want of an ELSE, becomes "sem-nome".
const std::set<std::string> NomesTresContratos = {"1_10_Jose-da-Conceicao.jsonl", "1_11_fora.jsonl",
                                                  "1_12_sem-nome.jsonl", "recibos.jsonl"};

// Lists every entry directly inside the folder, of whatever kind, so a comparison with the
// expected set also fails on a leftover temporary file. The set makes the iterator's unspecified
// order irrelevant. A folder that does not exist makes the iterator throw, which fails the test.
std::set<std::string> Conteudo(const std::string& Pasta)
{
    std::set<std::string> Nomes;
    for (const auto& Entrada : std::filesystem::directory_iterator(Pasta)) {
        Nomes.insert(Entrada.path().filename().string());
    }
    return Nomes;
}

// The arguments of a run into Pasta, with a one-line template and form made beside the database, since the test
// databases carry only the plug-in's own columns.
std::vector<std::string> Args(const std::string& Banco, const std::string& Pasta, const std::string& Formato,
                              std::vector<std::string> Mais = {})
{
    // Both files go beside the database and not into Pasta, so they never appear in what Conteudo
    // lists. A test that calls this twice simply writes the same two files again.
    const std::string Modelo = std::filesystem::path(Banco).parent_path().string() + "/minimo.modelo";
    const std::string Formulario = std::filesystem::path(Banco).parent_path().string() + "/minimo.formulario";
    EscreverArquivo(Modelo, "[secao 12]\nRecibo do contrato {c:CodigoFuncContr}: {p:C0}\n");
    EscreverArquivo(Formulario, "[secao 12]\ntexto 10 10 50 9 | {c:CodigoFuncContr}\n");
    std::vector<std::string> Lista = {"--banco", Banco,      "--formato", Formato,        "--saida-pasta",
                                      Pasta,     "--modelo", Modelo,      "--formulario", Formulario};
    // The extra arguments go last, after the complete basic command, so a test states only what is
    // particular to its run.
    Lista.insert(Lista.end(), Mais.begin(), Mais.end());
    return Lista;
}

// Runs the three contracts with two copies each and reads everything back: the names in the
// folder, the events of each trace, and the manifest line that describes it. Esperados drives the
// loop, and its order is the order in which the contracts come out of the query.
TEST(SaidaPasta, UmTracePorContratoComSuasViasEUmManifestoQueConfere)
{
    const TPastaTemporaria Pasta;
    const std::string Saida = Pasta.Caminho("recibos");  // made by the run
    // The database is made first, as an argument of Args, which then derives the template's folder
    // from its path. The ComNome query is what brings the employee's name into the file names.
    const TResultado Resultado = ExecutarNrwhost(
        Args(CriarBanco(Pasta, TresContratos), Saida, "jsonl", {"--consulta", "ComNome", "--param", "pCopias=2"}));
    ASSERT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stdout, "");
    // An assertion that stops the test, since the loop below opens these files by name.
    ASSERT_EQ(Conteudo(Saida), NomesTresContratos);
    // The name with a path in it must not have put a file one level above the folder.
    EXPECT_FALSE(Existe(Pasta.Caminho("fora.jsonl")));

    // Each file, its contract and the contract's last row, where its copies are printed.
    const std::vector<std::tuple<std::string, std::string, std::string>> Esperados = {
        {"1_10_Jose-da-Conceicao.jsonl", "10", "2"},
        {"1_11_fora.jsonl", "11", "3"},
        {"1_12_sem-nome.jsonl", "12", "4"}};
    // One line per receipt and a closing line with the outcome: three contracts make four lines.
    const auto Manifesto = Linhas(LerArquivo(Saida + "/recibos.jsonl"));
    ASSERT_EQ(Manifesto.size(), Esperados.size() + 1);
    for (std::size_t I = 0; I < Esperados.size(); ++I) {
        const auto& [Nome, Contrato, UltimaLinha] = Esperados[I];
        // Every copy of the contract, and nothing of the others, in its own file.
        const auto Trace = LerTrace(LerArquivo(Saida + "/" + Nome));
        // The one-line receipt takes one page per copy, so two copies end two pages.
        EXPECT_EQ(Eventos(Trace, "fim_pagina").size(), 2u) << Nome;
        // Rows are numbered through the whole query, not per contract: contract 10 has rows 1 and
        // 2 and prints at 2, contract 11 prints at 3 and contract 12 at 4. A section with another
        // number would come from another contract's receipt.
        for (const auto& Secao : Eventos(Trace, "secao")) {
            EXPECT_EQ(Secao.Campo("linha"), UltimaLinha) << Nome;
        }
        // The closing event must be the last one, which shows that the trace was written to its
        // end.
        EXPECT_EQ(Trace.back().Evento, "concluido") << Nome;
        EXPECT_EQ(Trace.back().Campo("copias"), "2") << Nome;

        const TEventoTrace Linha = LerLinhaTrace(Manifesto[I]);
        EXPECT_EQ(Linha.Campo("arquivo"), Nome);
        EXPECT_EQ(Linha.Campo("empresa"), "1");
        EXPECT_EQ(Linha.Campo("contrato"), Contrato);
        EXPECT_EQ(Linha.Campo("copias"), "2");
        // The digest is computed again by an outside program from the file on disk. sha256sum
        // prints 64 hexadecimal digits and then the file name, so only the first 64 characters are
        // compared; if the command printed nothing, the empty text would not match.
        const TComando Soma = ExecutarComando("sha256sum " + CitadoNoShell(Saida + "/" + Nome));
        EXPECT_EQ(Soma.Stdout.substr(0, 64), Linha.Campo("sha256")) << Nome;
    }
    const TEventoTrace Fim = LerLinhaTrace(Manifesto.back());
    EXPECT_EQ(Fim.Campo("situacao"), "concluido");
    EXPECT_EQ(Fim.Campo("arquivos"), "3");
}

// Runs without --consulta, so no employee's name reaches the file names and all three end in
// "sem-nome".
TEST(SaidaPasta, CadaPdfTemAsViasDoSeuContrato)
{
    const TPastaTemporaria Pasta;
    const std::string Saida = Pasta.Caminho("pdf");
    const TResultado Resultado =
        ExecutarNrwhost(Args(CriarBanco(Pasta, TresContratos), Saida, "pdf", {"--param", "pCopias=3"}));
    ASSERT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    // Three PDF files and the manifest.
    ASSERT_EQ(Conteudo(Saida).size(), 4u);
    for (const std::string Nome : {"1_10_sem-nome.pdf", "1_11_sem-nome.pdf", "1_12_sem-nome.pdf"}) {
        const TComando Info = ExecutarComando("pdfinfo " + CitadoNoShell(Saida + "/" + Nome));
        EXPECT_EQ(Info.Saida, 0) << Info.Stdout;
        // Three copies of one page each. pdfinfo pads the number with spaces, hence " +", and the
        // line feed after the 3 keeps 30 or 31 pages from matching.
        EXPECT_THAT(Info.Stdout, ::testing::ContainsRegex("Pages: +3\n")) << Nome;
    }
}

// Two runs over the same folder: the first must refuse and change nothing, which leaves the
// second, with --substituir, the same starting point.
TEST(SaidaPasta, NomeJaUsadoRecusaSemEscreverNadaESubstituirOTroca)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, TresContratos);
    const std::string Saida = Pasta.Caminho("recibos");
    ASSERT_EQ(mkdir(Saida.c_str(), 0777), 0);
    // Only the second contract's name is taken. A run that checked each name just before writing
    // would already have left contract 10's file behind, and the comparison of the folder's
    // contents below would show it.
    EscreverArquivo(Saida + "/1_11_sem-nome.txt", "recibo antigo\n");

    const TResultado Recusa = ExecutarNrwhost(Args(Banco, Saida, "texto"));
    EXPECT_EQ(Recusa.Saida, 2);
    EXPECT_THAT(Recusa.Stderr, HasSubstr("1_11_sem-nome.txt"));
    // The refusal must name the taken file and also the option that allows it to be replaced.
    EXPECT_THAT(Recusa.Stderr, HasSubstr("--substituir"));
    EXPECT_EQ(Conteudo(Saida), std::set<std::string>{"1_11_sem-nome.txt"});
    EXPECT_EQ(LerArquivo(Saida + "/1_11_sem-nome.txt"), "recibo antigo\n");

    const TResultado Substitui = ExecutarNrwhost(Args(Banco, Saida, "texto", {"--substituir"}));
    EXPECT_EQ(Substitui.Saida, 0) << Substitui.Stderr;
    EXPECT_EQ(Conteudo(Saida).size(), 4u);
    // 200,00 is contract 11's value, written with a decimal comma; finding it shows that the old
    // text gave way to the new receipt.
    EXPECT_THAT(LerArquivo(Saida + "/1_11_sem-nome.txt"), HasSubstr("200,00"));
}

// Permission to replace covers plain files only. Writing through the link would change a file
// outside the folder, so the test checks both the folder and the link's target afterwards.
TEST(SaidaPasta, LigacaoComONomeDeUmReciboERecusadaMesmoComSubstituir)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, TresContratos);
    const std::string Saida = Pasta.Caminho("recibos");
    ASSERT_EQ(mkdir(Saida.c_str(), 0777), 0);
    EscreverArquivo(Pasta.Caminho("alvo"), "fora da pasta\n");
    // The link takes the name of the last contract, so the refusal has to come before the first
    // two receipts are written.
    ASSERT_EQ(symlink(Pasta.Caminho("alvo").c_str(), (Saida + "/1_12_sem-nome.txt").c_str()), 0);

    const TResultado Recusa = ExecutarNrwhost(Args(Banco, Saida, "texto", {"--substituir"}));
    EXPECT_EQ(Recusa.Saida, 2);
    EXPECT_THAT(Recusa.Stderr, HasSubstr("1_12_sem-nome.txt' já existe e não é um arquivo comum"));
    // The listing gives the link's own name, not its target's, so this shows that the link is
    // still there and nothing was added.
    EXPECT_EQ(Conteudo(Saida), std::set<std::string>{"1_12_sem-nome.txt"});
    EXPECT_EQ(LerArquivo(Pasta.Caminho("alvo")), "fora da pasta\n");
}

// The rows come as contracts 10, 11 and 10 again. With one file per contract, the second group of
// 10 would need a file already finished, so the query is refused.
TEST(SaidaPasta, ConsultaQueSeparaAsLinhasDeUmContratoERecusada)
{
    const TPastaTemporaria Pasta;
    const std::string Banco =
        CriarBanco(Pasta, "INSERT INTO Linha (CodigoFuncContr, ValorEvento) VALUES (10, 1), (11, 2), (10, 3);");
    const std::string Saida = Pasta.Caminho("recibos");
    const TResultado Recusa = ExecutarNrwhost(Args(Banco, Saida, "texto"));
    EXPECT_EQ(Recusa.Saida, 2);
    EXPECT_THAT(Recusa.Stderr, HasSubstr("O contrato 10 da empresa 1 aparece em mais de um grupo de linhas"));
    // The refusal comes before even the folder is made.
    EXPECT_FALSE(Existe(Saida));
}

// Contract 10 finishes, contract 11 fails on its date and contract 12 is never reached, which
// gives one receipt in each state.
TEST(SaidaPasta, FalhaNoMeioMantemOsRecibosConcluidosEDizQuantos)
{
    const TPastaTemporaria Pasta;
    // The second contract's twelfths need its termination date, which is not a date: the run fails on it.
    const std::string Banco = CriarBanco(Pasta, R"(
        INSERT INTO Linha (CodigoFuncContr, ValorEvento, CodigoEstrut, DATARESC) VALUES
            (10, 100, '01.01.01.01', '2024-05-31'), (11, 200, '01.01.01.01', 'sem data'),
            (11, 300, '05.15.01.01', 'sem data'), (12, 400, '01.01.01.01', '2024-05-31');)");
    const std::string Saida = Pasta.Caminho("recibos");
    const TResultado Resultado = ExecutarNrwhost(Args(Banco, Saida, "texto"));

    // Status 1 is for a run that failed on the way; the refusals in the other tests, made before
    // anything is written, give 2.
    EXPECT_EQ(Resultado.Saida, 1);
    // Neither a partial file for contract 11 nor any file for contract 12 may remain, while the
    // manifest is still written.
    EXPECT_EQ(Conteudo(Saida), (std::set<std::string>{"1_10_sem-nome.txt", "recibos.jsonl"}));
    // The message is in the singular because just one receipt was finished.
    EXPECT_THAT(Resultado.Stderr, HasSubstr("o recibo concluído foi mantido em '" + Saida + "'"));
    EXPECT_THAT(Resultado.Stderr, HasSubstr("erro: "));
    const auto Manifesto = Linhas(LerArquivo(Saida + "/recibos.jsonl"));
    // One line for the finished receipt and one for the outcome, which the checks below read by
    // position.
    ASSERT_EQ(Manifesto.size(), 2u);
    EXPECT_EQ(LerLinhaTrace(Manifesto[0]).Campo("arquivo"), "1_10_sem-nome.txt");
    const TEventoTrace Fim = LerLinhaTrace(Manifesto[1]);
    EXPECT_EQ(Fim.Campo("situacao"), "falhou");
    // The manifest's closing line carries the cause as well, here the text that is no date, so the
    // folder explains itself without stderr.
    EXPECT_THAT(Fim.Campo("mensagem"), HasSubstr("sem data"));
}

// The folder, archival and signing options where they cannot work: refused as bad usage, before anything.
struct TUsoInvalido {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants no repetition.
    const char* Nome;
    std::vector<std::string> Argumentos;
    // A fragment is enough: it is searched for inside stderr, so the prefix and the hint around it
    // are not tested here.
    const char* Mensagem;
};

class UsoInvalido : public ::testing::TestWithParam<TUsoInvalido> {};

// No row gives a database, and the files named need not exist: the refusal has to come from the
// options alone.
TEST_P(UsoInvalido, SaiCom2NomeandoAOpcao)
{
    const TResultado Resultado = ExecutarNrwhost(GetParam().Argumentos);
    EXPECT_EQ(Resultado.Saida, 2);
    EXPECT_THAT(Resultado.Stderr, HasSubstr(GetParam().Mensagem));
    EXPECT_EQ(Resultado.Stdout, "");
}

// Each row breaks one rule about how options combine or what value they take. In the last one the
// password file is "s" and the output "./s": two spellings of the same path must be recognised as
// one file. The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Casos, UsoInvalido,
    ::testing::Values(TUsoInvalido{"SaidaESaidaPasta",
                                   {"--saida", "a.txt", "--saida-pasta", "p"},
                                   "--saida e --saida-pasta não podem ser usadas juntas"},
                      TUsoInvalido{"PastaSemRecibos",
                                   {"--formato", "nenhum", "--saida-pasta", "p"},
                                   "--saida-pasta não combina com --formato nenhum"},
                      TUsoInvalido{"SubstituirSemPasta", {"--substituir"}, "--substituir só vale com --saida-pasta"},
                      TUsoInvalido{"PdfaSemPdf", {"--pdfa"}, "--pdfa só vale com --formato pdf"},
                      TUsoInvalido{"AssinarSemPdf",
                                   {"--formato", "html", "--assinar", "c.p12"},
                                   "--assinar só vale com --formato pdf"},
                      TUsoInvalido{"SenhaSemAssinar",
                                   {"--formato", "pdf", "--senha-arquivo", "s"},
                                   "--senha-arquivo só vale com --assinar"},
                      TUsoInvalido{"PdfaComValor", {"--formato", "pdf", "--pdfa=sim"}, "A opção --pdfa não leva valor"},
                      TUsoInvalido{"PastaSemNome",
                                   {"--saida-pasta", ""},
                                   "A opção --saida-pasta pede um caminho de arquivo, não um texto vazio"},
                      // The signing inputs are inputs like any other: never written over.
                      TUsoInvalido{"SaidaSobreOCertificado",
                                   {"--formato", "pdf", "--assinar", "c.p12", "--saida", "c.p12"},
                                   "o certificado de --assinar"},
                      TUsoInvalido{"SaidaSobreASenha",
                                   {"--formato", "pdf", "--assinar", "c.p12", "--senha-arquivo", "s", "--saida", "./s"},
                                   "o arquivo de senha do certificado"}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

TEST(SaidaPasta, AjudaExplicaAsOpcoesNovas)
{
    const TResultado Ajuda = ExecutarNrwhost({"--help"});
    ASSERT_EQ(Ajuda.Saida, 0);
    // Options that take a value are searched for together with the placeholder the help shows for
    // it, so renaming a placeholder breaks this test. The last entry is an environment variable,
    // not an option.
    for (const char* Opcao : {"--saida-pasta PASTA", "--substituir", "--pdfa", "--assinar ARQ.p12",
                              "--senha-arquivo ARQ", "NRW_SENHA_CERTIFICADO"}) {
        EXPECT_THAT(Ajuda.Stdout, HasSubstr(Opcao));
    }
}

}  // namespace
