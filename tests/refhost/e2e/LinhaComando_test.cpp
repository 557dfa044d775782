// The command line read whole: every problem it holds, in the order given, and the options it took. And the one
// table of options against what people read of it: --help, the manual page and the shell completion.
#include "refhost/LinhaComando.h"
#include "refhost/servir/Servir.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Feeds argument lists to LerLinhaComando and compares what comes back by equality. The
// parameterized suite checks the whole Problemas vector, so a missing, extra or reordered message
// fails the case. The plain tests then look at Opcoes and Recusadas, that is, what a reading keeps
// when values are accepted or refused. The last test extracts option names from the help texts and
// two files and compares them as sets with DefinicoesOpcoes, so their order and repetition there
// do not matter.
struct TCasoLinha {
    const char* Nome;
    std::vector<std::string> Argumentos;
    std::vector<std::string> Problemas;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// TCasoLinha. Without it, a failing case would show the struct as raw bytes.
void PrintTo(const TCasoLinha& Caso, std::ostream* Saida) { *Saida << Caso.Nome; }

class LinhaComandoComProblemas : public ::testing::TestWithParam<TCasoLinha> {};

TEST_P(LinhaComandoComProblemas, ListaTodosNaOrdemDada)
{
    // A row with an empty Problemas list asserts that the arguments are accepted without
    // complaint.
    EXPECT_EQ(LerLinhaComando(GetParam().Argumentos).Problemas, GetParam().Problemas);
}

// Shared ending of the nine messages in CopiasForaDoAceito. Those rows repeat pCopias nine times
// and expect no "mais de uma vez": a refused value does not count as an earlier occurrence.
const std::string Copias =
    "o número de cópias é um número inteiro de 1 a 99, escrito só com algarismos, sem zero à "
    "esquerda.";

// Repetitions are listed where the second occurrence stands: --saida first appears before --help,
// but is repeated after it, so its message comes last. Parameter names are matched without regard
// to case, and the message uses the later spelling. SeparadoresIguais passes only --milhar, so it
// relies on the decimal separator being ',' by default. /nao-existe brings no message, since
// reading the line does not look for the database. The lambda's result becomes part of the test
// name, so each Nome must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaComandoComProblemas,
    ::testing::Values(
        TCasoLinha{"ValoresRuinsDeVariasOpcoes",
                   {"--formato", "xx", "--decimal", "ab", "--milhar", "q", "--banco", "/nao-existe"},
                   {"A opção --formato aceita texto, pdf, html, jsonl ou nenhum, não 'xx'.",
                    "A opção --decimal pede um só caractere, não 'ab'.",
                    "A opção --milhar aceita só ',', '.', ''' ou o espaço, não 'q'."}},
        TCasoLinha{"DesconhecidaSoltaESemValor",
                   {"recibos.db", "--copias", "2", "--formto=pdf", "--versao=sim", "--consulta"},
                   {"Argumento inesperado 'recibos.db': as opções começam com --.", "Opção desconhecida '--copias'.",
                    "Opção desconhecida '--formto'; quis dizer --formato?", "A opção --versao não leva valor.",
                    "A opção --consulta pede um valor."}},
        // "--saida --formato pdf" must not write to a file called --formato and then find a stray "pdf".
        TCasoLinha{"OpcaoNoLugarDoValor", {"--saida", "--formato", "pdf"}, {"A opção --saida pede um valor."}},
        TCasoLinha{"ValoresVazios",
                   {"--banco=", "--consulta=", "--saida="},
                   {"A opção --banco pede um arquivo ou uma conexão, não um texto vazio.",
                    "A opção --consulta pede o nome de uma consulta, não um texto vazio.",
                    "A opção --saida pede um caminho de arquivo, não um texto vazio."}},
        TCasoLinha{"OpcaoRepetida",
                   {"--formato", "pdf", "--saida=a.pdf", "--formato=html", "--help", "--help", "--saida", "b.pdf"},
                   {"A opção --formato foi dada mais de uma vez ('pdf' e 'html'); dê cada opção uma vez só.",
                    "A opção --help foi dada mais de uma vez; dê cada opção uma vez só.",
                    "A opção --saida foi dada mais de uma vez ('a.pdf' e 'b.pdf'); dê cada opção uma vez só."}},
        TCasoLinha{
            "ParametroRepetido",
            {"--param", "pCopias=2", "--param", "pListarZerados=1", "--param=pCopias=3", "--param", "PLISTARZERADOS=0"},
            {"O parâmetro pCopias foi dado mais de uma vez (--param pCopias=2 e --param pCopias=3); dê cada "
             "parâmetro uma vez só.",
             "O parâmetro PLISTARZERADOS foi dado mais de uma vez (--param pListarZerados=1 e --param "
             "PLISTARZERADOS=0); dê cada parâmetro uma vez só."}},
        TCasoLinha{
            "CopiasForaDoAceito",
            {"--param", "pCopias=-1", "--param", "pCopias=0", "--param", "pCopias=abc", "--param", "pCopias=2147483648",
             "--param", "pCopias= 2", "--param", "pCopias=2.0", "--param", "pCopias=02", "--param", "pCopias=100",
             "--param", "pCopias="},
            {"--param 'pCopias=-1': " + Copias, "--param 'pCopias=0': " + Copias, "--param 'pCopias=abc': " + Copias,
             "--param 'pCopias=2147483648': " + Copias, "--param 'pCopias= 2': " + Copias,
             "--param 'pCopias=2.0': " + Copias, "--param 'pCopias=02': " + Copias, "--param 'pCopias=100': " + Copias,
             "--param 'pCopias=': " + Copias}},
        TCasoLinha{"ParametroMalEscrito",
                   {"--param", "pCopias", "--param", "=2"},
                   {"--param pede NOME=VALOR, não 'pCopias'.", "--param '=2': Nome de parâmetro vazio."}},
        TCasoLinha{
            "SeparadoresIguais", {"--milhar", ","}, {"O separador decimal e o de milhar não podem ser o mesmo (',')."}},
        // Every format that writes receipts has a file ending for the folder (nenhum, refused, is SaidaPasta_test's).
        TCasoLinha{"PastaComOTraco", {"--saida-pasta", "recibos", "--formato", "jsonl"}, {}},
        // A refused separator is not compared with the other: the one problem is already told.
        TCasoLinha{"SeparadorRecusadoNaoSeComparaComOOutro",
                   {"--decimal", ".", "--milhar", "x"},
                   {"A opção --milhar aceita só ',', '.', ''' ou o espaço, não 'x'."}}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

TEST(LinhaComando, ParametrosDeNomesDiferentesEOsLimitesDasCopiasValem)
{
    // 99 is the upper limit for pCopias; the lower one, 1, is used in the second reading below.
    // Both ways of giving a value, as the next argument and after '=', are mixed on purpose.
    const TLinhaComando Linha =
        LerLinhaComando({"--banco=folha.db", "--param", "pCopias=99", "--param=pDescricao42=", "--param",
                         "pCodigoEmpresa=7", "--formato", "pdf"});
    EXPECT_EQ(Linha.Problemas, std::vector<std::string>{});
    EXPECT_EQ(Linha.Opcoes.Banco, "folha.db");
    EXPECT_EQ(Linha.Opcoes.Formato, "pdf");
    // Parameters keep the order given, and "pDescricao42=" is a valid parameter with an empty
    // value, unlike the empty pCopias refused above.
    EXPECT_EQ(Linha.Opcoes.Parametros, (std::vector<std::pair<std::string, std::string>>{
                                           {"pCopias", "99"}, {"pDescricao42", ""}, {"pCodigoEmpresa", "7"}}));
    // After '=', a value may start with "--".
    const TLinhaComando Traco = LerLinhaComando({"--param", "pCopias=1", "--saida=--x.pdf"});
    EXPECT_TRUE(Traco.Problemas.empty());
    EXPECT_EQ(Traco.Opcoes.Saida, "--x.pdf");
}

TEST(LinhaComando, UmValorRecusadoDeixaOPadraoEMarcaAOpcao)
{
    // Three refusals of different kinds: a value outside the list, an empty value and, as the last
    // argument, an option with no value at all. --modelo is the accepted one, for contrast.
    const TLinhaComando Linha =
        LerLinhaComando({"--formato", "docx", "--banco", "", "--modelo", "m.modelo", "--plugin"});
    EXPECT_EQ(Linha.Opcoes.Formato, "texto");
    EXPECT_FALSE(Linha.Opcoes.Banco.has_value());
    // Refused options are recorded in the order given, so a caller can tell a default left by a
    // refusal from one left by an option never mentioned.
    EXPECT_EQ(Linha.Recusadas, (std::vector<std::string>{"--formato", "--banco", "--plugin"}));
    EXPECT_TRUE(Linha.Recusada("--formato"));
    EXPECT_FALSE(Linha.Recusada("--modelo"));
}

// A file that cannot be opened gives an empty string, so the set comparison fails and the path
// streamed after it shows which file was meant.
std::string LerTexto(const char* Caminho)
{
    std::ifstream Arquivo(Caminho);
    std::ostringstream Texto;
    Texto << Arquivo.rdbuf();
    return Texto.str();
}

// Every "--name" of a text but a value after '=' (--saida=--x); the manual page writes each dash as "\-".
std::set<std::string> OpcoesCitadas(std::string Texto)
{
    // The search resumes at the same index because the erasure moves the dash there: "\-\-saida"
    // becomes "-\-saida", then "--saida". This must finish before the regex iterators are made, as
    // they point into Texto.
    for (auto Barra = Texto.find("\\-"); Barra != std::string::npos; Barra = Texto.find("\\-", Barra)) {
        Texto.erase(Barra, 1);
    }
    std::set<std::string> Opcoes;
    const std::regex Opcao("--[a-z][a-z-]*");
    for (auto I = std::sregex_iterator(Texto.begin(), Texto.end(), Opcao); I != std::sregex_iterator(); ++I) {
        // The test for position 0 comes first so that the index never goes below zero. In
        // "--saida=--x" the match at 0 is kept, while "--x" at 8 follows the '=' at 7 and is
        // skipped.
        if (I->position() == 0 || Texto[static_cast<std::size_t>(I->position() - 1)] != '=') {
            Opcoes.insert(I->str());
        }
    }
    return Opcoes;
}

TEST(LinhaComando, AjudaManualECompletarCitamAsMesmasOpcoes)
{
    std::set<std::string> DaTabela;
    for (const TDefinicaoOpcao& Definicao : DefinicoesOpcoes()) {
        DaTabela.emplace(Definicao.Nome);
    }
    EXPECT_EQ(OpcoesCitadas(TextoAjuda()), DaTabela);
    // The manual page also describes nrwhost servir, whose options are its own.
    std::set<std::string> DoManual = DaTabela;
    // DoManual is a copy, so the merge leaves DaTabela as it was for the completion check below.
    // Names present in both sets stay in the temporary and are dropped with it.
    DoManual.merge(OpcoesCitadas(TextoAjudaServir()));
    EXPECT_EQ(OpcoesCitadas(LerTexto(NRW_MANUAL)), DoManual) << NRW_MANUAL;
    // Compared with the table alone: a name found only in the servir help would fail here.
    EXPECT_EQ(OpcoesCitadas(LerTexto(NRW_COMPLETAR)), DaTabela) << NRW_COMPLETAR;
}

}  // namespace
