/*
 * Checks the output of the JSON Lines writer record by record. The tests call the writer's methods
 * directly, in the order a host would, and compare whole lines, so key order and spacing count as
 * much as the values. The summary is filled by hand, because the writer receives it only in the
 * closing call. One test replaces the string stream with a buffer that tells flushed text from
 * waiting text. The table at the end feeds TextoJson alone with quotes, control characters and
 * broken UTF-8.
 */
#include "refhost/escrita/EscritorJsonl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Apoio.h"
#include "refhost/leiaute/Modelo.h"
#include "tests/suporte/LinhasDoTexto.h"

namespace {

// Members are built in declaration order, so Modelo and Saida must stay above Escritor, which is
// created from them.
class EscritorJsonl : public ::testing::Test {
protected:
    // The model asks for a column the data set lacks. Section 8 is still written without an error,
    // which shows that this format doesn't evaluate the model's text.
    TModelo Modelo = TModelo::DeTexto("[secao 8]\nnão usado: {c:Inexistente}\n", "m");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    std::ostringstream Saida;
    std::unique_ptr<TEscritor> Escritor = CriarEscritor("jsonl", Modelo, Saida);
    TResumoImpressao Resumo;
};

TEST_F(EscritorJsonl, LinhasDeUmaExecucaoQueFalha)
{
    Escritor->MensagemHost(1, "O parâmetro pX não é usado.");
    Escritor->Mensagem(1, "O Evento 150 não é demonstrado na rescisão.");
    Escritor->Progresso(1, 2);
    Escritor->Parametro("pNomeMae", "Maria \"da\" Silva");
    // Moves to the second row, so that RecNo() gives the 2 expected in "linha".
    DataSet.Next();
    // The map sorts its keys by byte value: pNomeMae is given first here but is expected after C0
    // and C1. The leading blanks of C0 must survive.
    const TParametros Parametros{{"pNomeMae", "Maria \"da\" Silva"}, {"C0", "     1.234,50"}, {"C1", "30"}};
    Escritor->Secao(8, DataSet.RecNo(), DataSet, Parametros);
    Escritor->Secao(12, DataSet.RecNo(), DataSet, {});
    Escritor->FimPagina();
    Escritor->Progresso(2, 2);
    // The text holds a single backslash, which comes out doubled, while the apostrophes stay as
    // they are.
    Escritor->Falhou("Campo 'X'\\não existe", Resumo);
    EXPECT_EQ(Linhas(Saida.str()),
              (std::vector<std::string>{
                  R"({"evento":"mensagem_host","tipo":1,"texto":"O parâmetro pX não é usado."})",
                  R"({"evento":"mensagem","tipo":1,"texto":"O Evento 150 não é demonstrado na rescisão."})",
                  R"({"evento":"progresso","posicao":1,"total":2})",
                  R"({"evento":"parametro","nome":"pNomeMae","valor":"Maria \"da\" Silva"})",
                  R"({"evento":"secao","secao":8,"linha":2,"parametros":)"
                  R"({"C0":"     1.234,50","C1":"30","pNomeMae":"Maria \"da\" Silva"}})",
                  R"({"evento":"secao","secao":12,"linha":2,"parametros":{}})", R"({"evento":"fim_pagina"})",
                  R"({"evento":"progresso","posicao":2,"total":2})",
                  R"({"evento":"erro","mensagem":"Campo 'X'\\não existe"})"}));
    EXPECT_EQ(Saida.str().back(), '\n');
}

// Each section lists its own parameters, whatever the sections before it listed: more, fewer, others at a place.
TEST_F(EscritorJsonl, CadaSecaoListaOsSeusParametros)
{
    DataSet.Next();
    // The second list grows, the third shrinks and has another name in second place, the fourth
    // starts with a different name and the last is empty. Text left over from an earlier section
    // would show in one of them. The name D" also checks that names are escaped, not just values.
    const std::vector<TParametros> Listas = {
        {{"A", "1"}, {"B", "2"}}, {{"A", "3"}, {"B", "4"}, {"C", "5"}}, {{"A", "6"}, {"D\"", "7"}}, {{"B", "8"}}, {}};
    for (const TParametros& Parametros : Listas) {
        Escritor->Secao(8, DataSet.RecNo(), DataSet, Parametros);
    }
    EXPECT_EQ(Linhas(Saida.str()),
              (std::vector<std::string>{
                  R"({"evento":"secao","secao":8,"linha":2,"parametros":{"A":"1","B":"2"}})",
                  R"({"evento":"secao","secao":8,"linha":2,"parametros":{"A":"3","B":"4","C":"5"}})",
                  R"({"evento":"secao","secao":8,"linha":2,"parametros":{"A":"6","D\"":"7"}})",
                  R"({"evento":"secao","secao":8,"linha":2,"parametros":{"B":"8"}})",
                  R"({"evento":"secao","secao":8,"linha":2,"parametros":{}})",
              }));
}

TEST_F(EscritorJsonl, CanceladoEALinhaFinal)
{
    Escritor->Progresso(1, 3);
    Escritor->Cancelado(Resumo);
    EXPECT_EQ(Saida.str(), "{\"evento\":\"progresso\",\"posicao\":1,\"total\":3}\n{\"evento\":\"cancelado\"}\n");
}

// The counts come from the summary: two copies of the receipt ending on row 2, one of the one ending on row 3, and
// the warnings, not the other messages.
TEST_F(EscritorJsonl, ExecucaoConcluidaFechaComAsContagens)
{
    Resumo.FimPagina(2);
    Resumo.FimPagina(2);
    Resumo.FimPagina(3);
    // The same warning twice counts as two, so "avisos" is 2; the message of type 0 adds nothing.
    Resumo.Mensagem(1, "a", std::nullopt);
    Resumo.Mensagem(1, "a", std::nullopt);
    Resumo.Mensagem(0, "nota", std::nullopt);
    Escritor->Concluido(Resumo);
    EXPECT_EQ(Saida.str(), "{\"evento\":\"concluido\",\"recibos\":2,\"copias\":3,\"avisos\":2}\n");
}

TEST_F(EscritorJsonl, SemRecibosDizPorQueAntesDaLinhaFinal)
{
    // The reason kept in the summary comes out as a host message of type 0, just before the
    // closing record.
    Resumo.DefinirSemRecibos("Nenhum recibo a imprimir: nada.");
    Escritor->Concluido(Resumo);
    EXPECT_EQ(
        Linhas(Saida.str()),
        (std::vector<std::string>{R"({"evento":"mensagem_host","tipo":0,"texto":"Nenhum recibo a imprimir: nada."})",
                                  R"({"evento":"concluido","recibos":0,"copias":0,"avisos":0})"}));
}

TEST(EscritorJsonlSaida, AsLinhasDeUmaCopiaChegamAoArquivoNoFimDelaEAsDoFimLogo)
{
    const std::string Progresso = "{\"evento\":\"progresso\",\"posicao\":1,\"total\":1}\n";
    const std::string Copia =
        Progresso + "{\"evento\":\"mensagem\",\"tipo\":1,\"texto\":\"a\"}\n" + "{\"evento\":\"fim_pagina\"}\n";
    // These few records are far below the buffer's 64 KiB, so Gravado() changes only when the
    // writer flushes.
    TSaidaComBuffer Buffer;
    std::ostream Saida(&Buffer);
    TEscritorJsonl Escritor(Saida);
    TResumoImpressao Resumo;
    Escritor.Progresso(1, 1);
    Escritor.Mensagem(1, "a");
    EXPECT_EQ(Buffer.Gravado(), "");
    Escritor.FimPagina();
    EXPECT_EQ(Buffer.Gravado(), Copia);
    Escritor.Progresso(1, 1);
    // The new progress line waits again: only a page end or a closing pushes the text out.
    EXPECT_EQ(Buffer.Gravado(), Copia);
    Escritor.Falhou("x", Resumo);
    EXPECT_EQ(Buffer.Gravado(), Copia + Progresso + "{\"evento\":\"erro\",\"mensagem\":\"x\"}\n");
}

struct TCasoJson {
    const char* Descricao;
    std::string Texto;
    // The whole JSON string, with its surrounding quotes.
    std::string Json;
};

class TextoJsonEscapado : public ::testing::TestWithParam<TCasoJson> {};

TEST_P(TextoJsonEscapado, ComoJsonExige) { EXPECT_EQ(TextoJson(GetParam().Texto), GetParam().Json); }

INSTANTIATE_TEST_SUITE_P(
    Casos, TextoJsonEscapado,
    ::testing::Values(TCasoJson{"vazio", "", R"("")"}, TCasoJson{"aspas e barra", R"(a"b\c/d)", R"("a\"b\\c/d")"},
                      TCasoJson{"controles com nome curto", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
                      TCasoJson{"outros controles", std::string("\x01\x1f", 2) + std::string(1, '\0'),
                                R"("\u0001\u001f\u0000")"},
                      TCasoJson{"DEL passa", "\x7f", "\"\x7f\""}, TCasoJson{"acentos passam", "NÃO ção", "\"NÃO ção\""},
                      TCasoJson{"tres e quatro bytes passam", "€ 😀", "\"€ 😀\""},
                      TCasoJson{"byte solto",
                                "a\xff"
                                "b",
                                R"("a\ufffdb")"},
                      TCasoJson{"continuacao sem inicio", "\x80", R"("\ufffd")"},
                      TCasoJson{"sequencia cortada no fim", "\xc3", R"("\ufffd")"},
                      TCasoJson{"sequencia cortada antes de ASCII",
                                "\xe2\x82"
                                "a",
                                R"("\ufffd\ufffda")"},
                      TCasoJson{"forma longa", "\xc0\xaf", R"("\ufffd\ufffd")"},
                      TCasoJson{"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
                      TCasoJson{"acima de U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"}),
    [](const ::testing::TestParamInfo<TCasoJson>& Info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "acima de
        // U+10FFFF" becomes "acima_de_U_10FFFF". Descriptions must still differ after this
        // replacement, as names in a suite must be unique.
        std::string Nome;
        for (const char C : std::string(Info.param.Descricao)) {
            Nome += std::isalnum(static_cast<unsigned char>(C)) ? C : '_';
        }
        return Nome;
    });

}  // namespace
