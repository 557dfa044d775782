/*
 * Pins down how a receipt template is parsed and rendered. DeTexto builds a template from text and
 * Carregar from a file; Renderizar then turns one numbered section into a list of lines, filling
 * its markers from the parameters and from the dataset's current row. One table of malformed
 * templates checks the line number and part of the reason in each message, and a second renders
 * one-line templates against a fixed row and fixed parameters. The other tests cover loading from
 * disk, which source lines a section keeps, and failures that can appear only at rendering, such
 * as a column the dataset lacks.
 */
#include "refhost/leiaute/Modelo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>

#include "Apoio.h"
#include "tests/suporte/MensagemDe.h"

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

struct TCasoErroModelo {
    const char* Descricao;
    const char* Texto;
    int Linha;
    const char* Trecho;  // a piece of the reason that the message must hold
};

// The fallback text does not begin with "modelo '", so a malformed template that parses without an
// exception fails the prefix check instead of passing unnoticed.
std::string MensagemAoLerModelo(const std::string& Texto)
{
    try {
        TModelo::DeTexto(Texto, "recibo.modelo");
    } catch (const Exception& Falha) {
        return Falha.Message();
    }
    return "(nenhuma falha)";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TCasoErroModelo& Caso, std::ostream* Saida) { *Saida << Caso.Descricao; }

class ModeloMalformado : public ::testing::TestWithParam<TCasoErroModelo> {};

TEST_P(ModeloMalformado, FalhaNomeandoArquivoELinha)
{
    const TCasoErroModelo& Caso = GetParam();
    const std::string Mensagem = MensagemAoLerModelo(Caso.Texto);
    EXPECT_THAT(Mensagem, StartsWith("modelo 'recibo.modelo', linha " + std::to_string(Caso.Linha) + ": "));
    EXPECT_THAT(Mensagem, HasSubstr(Caso.Trecho));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ModeloMalformado,
    ::testing::Values(
        TCasoErroModelo{"diretiva desconhecida", "[secao 8]\nok\n[cabecalho]\n", 3,
                        "diretiva desconhecida '[cabecalho]'"},
        TCasoErroModelo{"diretiva sem colchete", "# c\n[secao 8\n", 2, "sem ']'"},
        TCasoErroModelo{"diretiva sem número", "[secao]\n", 1, "malformada"},
        TCasoErroModelo{"diretiva com sobra", "[secao 8 9]\n", 1, "malformada"},
        TCasoErroModelo{"seção abaixo de 8", "[secao 7]\n", 1, "seção 7 desconhecida"},
        TCasoErroModelo{"seção acima de 13", "[secao 8]\n[secao 14]\n", 2, "seção 14 desconhecida"},
        TCasoErroModelo{"seção repetida", "[secao 9]\na\n[secao 10]\n[seção 9]\n", 4,
                        "seção 9 repetida (já aberta na linha 1)"},
        TCasoErroModelo{"texto antes do primeiro bloco", "\n  \nRECIBO\n[secao 8]\n", 3, "texto fora de uma seção"},
        TCasoErroModelo{"marcador não fechado", "[secao 8]\nNome: {c:NomeEmpregado\n", 2, "marcador não fechado"},
        TCasoErroModelo{"marcador aberto dentro de outro", "[secao 8]\n{p:C0 {p:C1}\n", 2, "marcador não fechado"},
        TCasoErroModelo{"chave de fecho solta", "[secao 8]\nvalor}\n", 2, "'}' sem '{'"},
        TCasoErroModelo{"marcador sem origem", "[secao 12]\n{C0}\n", 2, "sem origem"},
        TCasoErroModelo{"origem desconhecida", "[secao 12]\n{x:C0}\n", 2, "sem origem"},
        TCasoErroModelo{"nome vazio", "[secao 12]\n{p:}\n", 2, "nome inválido"},
        TCasoErroModelo{"largura sem alinhamento", "[secao 12]\n{p:C0:17}\n", 2, "modificador desconhecido '17'"},
        TCasoErroModelo{"modificador desconhecido", "[secao 12]\n{p:C0:negrito}\n", 2,
                        "modificador desconhecido 'negrito'"},
        TCasoErroModelo{"largura zero", "[secao 12]\n{p:C0:>0}\n", 2, "largura 0"},
        TCasoErroModelo{"duas larguras", "[secao 12]\n{p:C0:>17:<3}\n", 2, "mais de uma largura"},
        TCasoErroModelo{"data num parâmetro", "[secao 11]\n{p:pPercValor:data}\n", 2, "serve só a colunas"},
        TCasoErroModelo{"duas conversões", "[secao 11]\n{c:DATARESC:data:valor}\n", 2, "mais de uma conversão"},
        TCasoErroModelo{"corte zero", "[secao 9]\n{c:NomeEmpresa:.0}\n", 2, "corte 0 fora de 1 a 1000"},
        TCasoErroModelo{"corte sem número", "[secao 9]\n{c:NomeEmpresa:.}\n", 2, "modificador desconhecido '.'"},
        TCasoErroModelo{"corte com letras", "[secao 9]\n{c:NomeEmpresa:.4a}\n", 2, "modificador desconhecido '.4a'"},
        TCasoErroModelo{"dois cortes", "[secao 9]\n{c:NomeEmpresa:.40:<40:.30}\n", 2, "mais de um corte"},
        TCasoErroModelo{"linha com CRLF conta igual", "[secao 8]\r\nok\r\n{p:X\r\n", 3, "marcador não fechado"}),
    [](const ::testing::TestParamInfo<TCasoErroModelo>& Info) {
        // GoogleTest takes only ASCII letters, digits and underscores in these names, and they
        // must be unique within the suite. Replacement goes byte by byte, so "número" becomes
        // "n__mero", with two underscores for the two UTF-8 bytes of "ú". Two descriptions that
        // differ only in replaced bytes would collide.
        std::string Nome;
        for (const char C : std::string(Info.param.Descricao)) {
            // The cast is needed because isalnum is undefined for negative values, which UTF-8
            // bytes have where char is signed.
            Nome += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
        }
        return Nome;
    });

TEST(Modelo, ArquivoInexistenteFalhaNomeandoOArquivo)
{
    try {
        TModelo::Carregar("/nao/existe/recibo.modelo");
        // Without this the test would pass when nothing is thrown.
        FAIL() << "esperava uma falha";
    } catch (const Exception& Falha) {
        // A file that cannot be opened has no line to blame, so the colon follows the path
        // directly.
        EXPECT_THAT(Falha.Message(), StartsWith("modelo '/nao/existe/recibo.modelo': "));
    }
}

TEST(Modelo, CarregaArquivoComFimDeLinhaWindows)
{
    const std::string Caminho = ::testing::TempDir() + "modelo_crlf.modelo";
    // Binary mode keeps the "\r\n" pairs exactly as written; text mode on Windows would turn them
    // into "\r\r\n". The unnamed stream is destroyed at the end of this statement, which flushes
    // and closes the file before Carregar reads it.
    std::ofstream(Caminho, std::ios::binary) << "# cabeçalho\r\n[secao 8]\r\nLinha 1\r\n\r\nLinha 3\r\n";
    const TModelo Modelo = TModelo::Carregar(Caminho);
    // The file is gone before rendering, so the template has to hold all it needs from loading on.
    std::remove(Caminho.c_str());
    TDataSetMemoria DataSet({}, {});
    EXPECT_EQ(Modelo.Nome(), Caminho);
    EXPECT_EQ(Modelo.Renderizar(8, {}, DataSet), (std::vector<std::string>{"Linha 1", "", "Linha 3"}));
}

// Blank lines and comments before the first section are dropped. Inside a section a comment
// vanishes without leaving a gap, while a blank line stays as an empty string and indentation is
// kept. A leading backslash makes "#" or "[" ordinary text and is itself removed. Sections may
// come in any numeric order, here 9 before 8.
TEST(Modelo, BlocosGuardamSuasLinhasComoEscritas)
{
    const TModelo Modelo = TModelo::DeTexto(
        "\n"
        "# o recibo\n"
        "[secao 9]\n"
        "  recuado\n"
        "# comentário no meio\n"
        "\n"
        "\\# não é comentário\n"
        "\\[secao 10]\n"
        "[secao 8]\n"
        "oito\n",
        "m");
    TDataSetMemoria DataSet({}, {});
    EXPECT_EQ(Modelo.Renderizar(9, {}, DataSet),
              (std::vector<std::string>{"  recuado", "", "# não é comentário", "[secao 10]"}));
    EXPECT_EQ(Modelo.Renderizar(8, {}, DataSet), std::vector<std::string>{"oito"});
    // The escaped "[secao 10]" was text of section 9, so it opened nothing. Rendering an absent
    // section gives an empty list, not a failure.
    EXPECT_FALSE(Modelo.TemSecao(10));
    EXPECT_TRUE(Modelo.Renderizar(10, {}, DataSet).empty());
}

// Linha is one template line and Esperado the one line it must render to.
struct TCasoMarcador {
    const char* Descricao;
    const char* Linha;
    const char* Esperado;
};

void PrintTo(const TCasoMarcador& Caso, std::ostream* Saida) { *Saida << Caso.Descricao; }

// One row whose columns cover the kinds a receipt shows: texts with accents, dates as ISO text and as a
// date-time, a null date, an amount, an integer.
class MarcadorPreenchido : public ::testing::TestWithParam<TCasoMarcador> {};

TEST_P(MarcadorPreenchido, DosParametrosEDaLinhaAtual)
{
    const TCasoMarcador& Caso = GetParam();
    const TModelo Modelo = TModelo::DeTexto(std::string("[secao 12]\n") + Caso.Linha + "\n", "m");
    // The same "data" conversion has to cope with a date held as ISO text, a true date value and a
    // null, so the row holds one of each.
    TDataSetMemoria DataSet({{"NomeEmpregado", TTipoCampo::Texto},
                             {"DataAdmissao", TTipoCampo::Texto},
                             {"DATARESC", TTipoCampo::Data},
                             {"DataAviso", TTipoCampo::Texto},
                             {"RemuneracaoRescisoria", TTipoCampo::Real},
                             {"CodigoFuncContr", TTipoCampo::Inteiro}},
                            {{Variant("João"), Variant("2019-03-04"), Variant(EncodeDate(2024, 1, 31)), Variant::Nulo(),
                              Variant(1234.5), Variant(1501)}});
    // The values are chosen so that bytes and characters differ: Acentos is 6 characters in 12
    // bytes, and Emoji is 3 characters of four bytes each. The literal in Decomposto is split
    // before "e" because a hex escape takes in every hex digit that follows, so "\x83e" would be
    // read as one escape.
    const TParametros Parametros{{"C0", "1.234,50"},
                                 {"C1", "30"},
                                 {"pNomeMae", "Maria"},
                                 {"Vazio", ""},
                                 {"pDescricao43", "Diferença salarial de acordo coletivo"},
                                 {"Acentos", "ãéíõúç"},
                                 {"Decomposto",
                                  "Jose\xcc\x81 Ma\xcc\x83"
                                  "e"},  // "José Mãe" with combining accents
                                 {"Emoji", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80"},
                                 {"Invalido", "\xff\xfe\xc3(abc"},
                                 {"Truncado", "abc\xe2\x80"}};
    EXPECT_EQ(Modelo.Renderizar(12, Parametros, DataSet), std::vector<std::string>{Caso.Esperado});
}

// A cut's limit includes the ellipsis. With ".11", ten characters of "Diferença salarial" are
// kept, the trailing blank is dropped and "…" is added, giving 10 characters; "<13" then pads with
// three blanks. The cut comes before the padding whichever modifier is written first. Centring
// "30" in 5 leaves three blanks, one on the left and two on the right. A width never shortens a
// value. Combining accents count as zero, and a byte outside a valid UTF-8 sequence counts as one.
INSTANTIATE_TEST_SUITE_P(
    Casos, MarcadorPreenchido,
    ::testing::Values(
        TCasoMarcador{"parametro", "Mãe: {p:pNomeMae}.", "Mãe: Maria."},
        TCasoMarcador{"parametro a direita", "|{p:C0:>12}|", "|    1.234,50|"},
        TCasoMarcador{"parametro a esquerda", "|{p:C1:<4}|", "|30  |"},
        TCasoMarcador{"centrado sobra a direita", "|{p:C1:^5}|", "| 30  |"},
        TCasoMarcador{"valor mais largo fica inteiro", "|{p:C0:>3}|", "|1.234,50|"},
        TCasoMarcador{"parametro nunca definido fica vazio", "|{p:pPercValor}|", "||"},
        TCasoMarcador{"vazio alinhado vira brancos", "|{p:Vazio:>3}|", "|   |"},
        TCasoMarcador{"nome do parametro sem caixa", "{p:PNOMEMAE}", "Maria"},
        TCasoMarcador{"coluna de texto", "{c:NomeEmpregado}", "João"},
        TCasoMarcador{"largura conta letras acentuadas uma vez", "|{c:NomeEmpregado:<6}|", "|João  |"},
        TCasoMarcador{"coluna inteira", "{c:CodigoFuncContr:>6}", "  1501"},
        TCasoMarcador{"nome da coluna sem caixa", "{c:nomeempregado}", "João"},
        TCasoMarcador{"data em texto ISO", "{c:DataAdmissao:data}", "04/03/2019"},
        TCasoMarcador{"data como data-hora", "{c:DATARESC:data}", "31/01/2024"},
        TCasoMarcador{"data nula fica vazia", "|{c:DataAviso:data:<10}|", "|          |"},
        TCasoMarcador{"valor com milhar e duas casas", "{c:RemuneracaoRescisoria:valor:>10}", "  1.234,50"},
        TCasoMarcador{"chaves dobradas", "{{p:C0}} }}", "{p:C0} }"},
        TCasoMarcador{"corte com reticências sem o branco antes", "|{p:pDescricao43:.19}|", "|Diferença salarial…|"},
        TCasoMarcador{"corte e depois alinhamento", "|{p:pDescricao43:<12:.10}|", "|Diferença…  |"},
        TCasoMarcador{"alinhamento antes do corte dá o mesmo", "|{p:pDescricao43:.10:>12}|", "|  Diferença…|"},
        TCasoMarcador{"valor do tamanho do corte fica inteiro", "|{p:C0:.8}|", "|1.234,50|"},
        TCasoMarcador{"acentuado do tamanho do corte fica inteiro", "|{p:Acentos:.6}|", "|ãéíõúç|"},
        TCasoMarcador{"alinhamento conta o corte sem o branco tirado", "|{p:pDescricao43:.11:<13}|", "|Diferença…   |"},
        TCasoMarcador{"corte de uma coluna", "|{c:NomeEmpregado:.1}|", "|…|"},
        TCasoMarcador{"corte conta letras acentuadas uma vez", "{p:Acentos:.4}", "ãéí…"},
        TCasoMarcador{"corte não separa a letra do acento combinado", "{p:Decomposto:.5}", "Jose\xcc\x81…"},
        TCasoMarcador{"acento combinado não conta na largura", "|{p:Decomposto:<9}|",
                      "|Jose\xcc\x81 Ma\xcc\x83"
                      "e |"},
        TCasoMarcador{"corte entre caracteres de quatro bytes", "{p:Emoji:.2}", "\xf0\x9f\x98\x80…"},
        TCasoMarcador{"byte inválido conta como um caractere", "{p:Invalido:.4}", "\xff\xfe\xc3…"},
        TCasoMarcador{"sequência truncada no fim conta byte a byte", "|{p:Truncado:<6:.5}|", "|abc\xe2\x80 |"},
        TCasoMarcador{"varios marcadores na linha", "{p:C1} dias, {c:NomeEmpregado}", "30 dias, João"}),
    [](const ::testing::TestParamInfo<TCasoMarcador>& Info) {
        std::string Nome;
        for (const char C : std::string(Info.param.Descricao)) {
            Nome += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
        }
        return Nome;
    });

// Rendering must use the row where the caller left the dataset, without going back to the first.
// The quotes in the value come out unchanged.
TEST(Modelo, MostraALinhaEmQueODataSetEsta)
{
    const TModelo Modelo = TModelo::DeTexto("[secao 10]\n{c:NomeEmpregado}\n", "m");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    DataSet.Next();
    EXPECT_EQ(Modelo.Renderizar(10, {}, DataSet), std::vector<std::string>{"Ana \"Nena\""});
}

// DeTexto sees no dataset, so a missing column can be noticed only by Renderizar. The message
// still gives the line in the source text, 3, although the marker is on the second line of its
// section, so line numbers must outlive parsing.
TEST(Modelo, ColunaQueAConsultaNaoTemFalhaNomeandoLinhaEColuna)
{
    const TModelo Modelo = TModelo::DeTexto("[secao 10]\nok\nCPF: {c:CPFEmpregado}\n", "recibo.modelo");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    try {
        Modelo.Renderizar(10, {}, DataSet);
        FAIL() << "esperava uma falha";
    } catch (const Exception& Falha) {
        EXPECT_THAT(Falha.Message(), StartsWith("modelo 'recibo.modelo', linha 3: "));
        EXPECT_THAT(Falha.Message(), HasSubstr("'CPFEmpregado'"));
    }
}

// A null date renders as empty, but a value that is present and cannot be read as a date is an
// error. A person's name serves as that value here.
TEST(Modelo, DataQueNaoSeLeFalhaNomeandoALinha)
{
    const TModelo Modelo = TModelo::DeTexto("[secao 11]\n{c:NomeEmpregado:data}\n", "m");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    EXPECT_THAT(MensagemDe([&] { Modelo.Renderizar(11, {}, DataSet); }),
                AllOf(StartsWith("modelo 'm', linha 2: "), HasSubstr("'NomeEmpregado' não é uma data válida")));
}

}  // namespace
