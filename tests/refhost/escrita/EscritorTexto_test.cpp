/*
 * Drives the plain-text writer over an in-memory stream and compares what it prints with whole
 * expected receipts. A test sends sections and messages through TRoteiro, which works on the same
 * writer and data set, and then closes the run with Concluido, Falhou or Cancelado, the call that
 * adds the messages or the closing note. Copies depend on the current row of the data set, so a
 * test moves it on between employees. The last tests ask the factory for other format names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "Apoio.h"
#include "refhost/escrita/Escritor.h"
#include "refhost/leiaute/Modelo.h"
#include "tests/suporte/MensagemDe.h"

namespace {

using ::testing::HasSubstr;

// Sections 9 and 10 are left out: a section the template lacks prints nothing.
const char* const TextoModelo =
    "[secao 8]\n"
    "RECIBO {c:NomeEmpregado}\n"
    "[secao 11]\n"
    "pensão {p:pPercValor}\n"
    "[secao 12]\n"
    "29 {p:C0:>8}\n"
    "[secao 13]\n"
    "fim\n";

// {p:C0:>8} sets "1,00" flush right in 8 columns: the blank after 29 and four of padding make
// five. The & and < of the name come out as they are, since plain text has nothing to escape.
const std::string PrimeiraCopia = "RECIBO José & <Filhos>\npensão 30,0000\n29     1,00\nfim\n";
// An empty pPercValor still prints its line, so "pensão " keeps the blank that stood before the
// marker.
const std::string SegundaCopia = "RECIBO Ana \"Nena\"\npensão \n29     2,00\nfim\n";

class EscritorTexto : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the writer needs the template and the
    // stream, and the script needs the writer and the data set. Keep that order when adding one.
    TModelo Modelo = TModelo::DeTexto(TextoModelo, "teste.modelo");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    std::ostringstream Saida;
    std::unique_ptr<TEscritor> Escritor = CriarEscritor("texto", Modelo, Saida);
    TRoteiro Roteiro{*Escritor, DataSet};
};

// The form feed goes between copies, not after each one, so a printer does not eject a blank sheet
// at the end.
TEST_F(EscritorTexto, QuebraDePaginaEntreCopiasENenhumaNoFim)
{
    Roteiro.Copia("30,0000", "1,00");
    DataSet.Next();
    Roteiro.Copia("", "2,00");
    Escritor->Concluido(Roteiro.Resumo);
    EXPECT_EQ(Saida.str(), PrimeiraCopia + "\f" + SegundaCopia);
}

TEST_F(EscritorTexto, MensagensNoFimNumaPaginaPropria)
{
    // Sent before the copy yet expected after it: messages wait for Concluido. Level 1 prints as
    // "aviso" and level 0 as "informação", in the order they came.
    Roteiro.Mensagem(1, "O Evento 150 não é demonstrado na rescisão.");
    Roteiro.Copia("30,0000", "1,00");
    Roteiro.Mensagem(0, "nota");
    Escritor->Concluido(Roteiro.Resumo);
    EXPECT_EQ(Saida.str(), PrimeiraCopia +
                               "\fMensagens da impressão\n"
                               "----------------------\n"
                               "aviso: O Evento 150 não é demonstrado na rescisão.\n"
                               "informação: nota\n");
}

// The page is 80 columns wide for messages too: a long one goes on over indented lines, broken between words.
TEST_F(EscritorTexto, MensagemLongaQuebradaEm80Colunas)
{
    // The first line stops at "evento,", 76 columns wide, because " configure" would take it to
    // 86. The two blanks of the indent count towards the 80. With no receipt before it, the
    // message page opens without a form feed.
    const std::string Longa =
        "O Evento 150 não é demonstrado na rescisão. Para demonstrar o evento, configure o Campo "
        "Rescisão no cadastro de Eventos. (3 vezes em 2 contratos: empresa 7, contrato 2001; "
        "empresa 7, contrato 2002)";
    Roteiro.Mensagem(1, Longa);
    Escritor->Concluido(Roteiro.Resumo);
    EXPECT_EQ(Saida.str(),
              "Mensagens da impressão\n"
              "----------------------\n"
              "aviso: O Evento 150 não é demonstrado na rescisão. Para demonstrar o evento,\n"
              "  configure o Campo Rescisão no cadastro de Eventos. (3 vezes em 2 contratos:\n"
              "  empresa 7, contrato 2001; empresa 7, contrato 2002)\n");
}

TEST_F(EscritorTexto, FalhaNoMeioDaCopiaDeixaNotaDepoisDoQueSaiu)
{
    Roteiro.Copia("30,0000", "1,00");
    DataSet.Next();
    Roteiro.Secao(8);
    // Section 8 of the second copy has already been laid out, so it stays, and a blank line parts
    // it from the note.
    Escritor->Falhou("Coluna 'X' não encontrada.", Roteiro.Resumo);
    EXPECT_EQ(Saida.str(),
              PrimeiraCopia + "\fRECIBO Ana \"Nena\"\n\n*** A impressão falhou: Coluna 'X' não encontrada. ***\n");
}

TEST_F(EscritorTexto, CanceladaAntesDeImprimirEscreveSoANota)
{
    // With nothing printed before it, the note has neither a form feed nor a blank line above it.
    Escritor->Cancelado(Roteiro.Resumo);
    EXPECT_EQ(Saida.str(), "*** A impressão foi cancelada pelo usuário. ***\n");
}

TEST_F(EscritorTexto, SemRecibosNemMensagensNadaEscreve)
{
    // Progress leaves no trace in the stream, and an empty message list prints no heading.
    Escritor->Progresso(1, 1);
    Escritor->Concluido(Roteiro.Resumo);
    EXPECT_EQ(Saida.str(), "");
}

TEST(EscritorTextoSaida, CadaCopiaChegaAoArquivoInteiraAoTerminar)
{
    const TModelo Modelo = TModelo::DeTexto(TextoModelo, "teste.modelo");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    TSaidaComBuffer Buffer;
    std::ostream Saida(&Buffer);
    const auto Escritor = CriarEscritor("texto", Modelo, Saida);
    TRoteiro Roteiro(*Escritor, DataSet);
    Roteiro.Copia("30,0000", "1,00");
    // Checked before any closing call: a finished copy must reach the destination by itself, so a
    // later failure cannot take it back.
    EXPECT_EQ(Buffer.Gravado(), PrimeiraCopia);
    Roteiro.Secao(8);
    EXPECT_EQ(Buffer.Gravado(), PrimeiraCopia) << "meia cópia ainda não vai ao arquivo";
    // A failure keeps what was laid out of the unfinished copy, and says so after it.
    Escritor->Falhou("x", Roteiro.Resumo);
    EXPECT_EQ(Buffer.Gravado(), PrimeiraCopia + "\fRECIBO José & <Filhos>\n\n*** A impressão falhou: x ***\n");
}

TEST(EscritorTextoSaida, SecaoQueNaoSeMontaNadaEscreve)
{
    const TModelo Modelo = TModelo::DeTexto("[secao 8]\nantes\n[secao 9]\nCPF {c:CPFEmpregado}\n", "m");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    std::ostringstream Saida;
    const auto Escritor = CriarEscritor("texto", Modelo, Saida);
    Escritor->Secao(8, 1, DataSet, {});
    EXPECT_THAT(MensagemDe([&] { Escritor->Secao(9, 1, DataSet, {}); }),
                HasSubstr("linha 4: a coluna 'CPFEmpregado' não existe na consulta principal"));
    EXPECT_EQ(Saida.str(), "antes\n");
}

TEST(Escritores, FormatoDesconhecidoNaoTemEscritor)
{
    const TModelo Modelo = TModelo::DeTexto("", "m");
    std::ostringstream Saida;
    // Without a form there is no pdf writer, and names are matched with their case; both come back
    // as a null pointer, not an exception.
    EXPECT_EQ(CriarEscritor("pdf", Modelo, Saida), nullptr);
    EXPECT_EQ(CriarEscritor("Texto", Modelo, Saida), nullptr);
}

TEST(Escritores, NenhumNaoEscreveNada)
{
    const TModelo Modelo = TModelo::DeTexto(TextoModelo, "m");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    std::ostringstream Saida;
    const auto Escritor = CriarEscritor("nenhum", Modelo, Saida);
    // "nenhum" is a known format with a real writer, unlike an unknown name, so a caller can drive
    // it as usual. Even the failure note is swallowed.
    ASSERT_NE(Escritor, nullptr);
    TRoteiro Roteiro(*Escritor, DataSet);
    Roteiro.Mensagem(1, "aviso");
    Roteiro.Copia("30,0000", "1,00");
    Escritor->Falhou("erro", Roteiro.Resumo);
    EXPECT_EQ(Saida.str(), "");
}

}  // namespace
