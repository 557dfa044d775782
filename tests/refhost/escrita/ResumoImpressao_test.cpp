// The run's summary: receipts and copies counted from the page ends, warnings grouped by text with the contracts
// they concern, and the bounds that keep its memory flat however many messages a run sends.
#include "refhost/escrita/ResumoImpressao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The first text is the company and the second the contract, the order in which the summary prints
// them.
TContratoMensagem Contrato(int Empresa, int Numero) { return {std::to_string(Empresa), std::to_string(Numero)}; }

TEST(ResumoImpressao, CopiasDeUmReciboTerminamNaMesmaLinha)
{
    TResumoImpressao Resumo;
    for (const int Linha : {3, 3, 7, 7, 8, 8}) {
        Resumo.FimPagina(Linha);
    }
    EXPECT_EQ(Resumo.Recibos(), 3);
    EXPECT_EQ(Resumo.Copias(), 6);
}

TEST(ResumoImpressao, TextosIguaisNumaLinhaComContratosEVezes)
{
    TResumoImpressao Resumo;
    Resumo.Mensagem(1, "Evento 150", Contrato(7, 2001));
    Resumo.Mensagem(1, "Evento 150", Contrato(7, 2001));  // twice in one contract: one contract, two times
    Resumo.Mensagem(1, "Evento 5021", Contrato(7, 2001));
    Resumo.Mensagem(1, "Evento 150", Contrato(8, 5));
    Resumo.Mensagem(0, "Evento 150", Contrato(8, 5));  // same text, another kind
    Resumo.Mensagem(1, "do host", std::nullopt);
    // Messages are grouped by kind and text together, in order of first appearance. "Evento 150"
    // as a warning came three times, twice from contract 2001 and once from contract 5, hence "3
    // vezes em 2 contratos". The count is left out when it is one, and the parentheses when no
    // contract was given.
    EXPECT_EQ(Resumo.LinhasMensagens(),
              (std::vector<std::string>{
                  "aviso: Evento 150 (3 vezes em 2 contratos: empresa 7, contrato 2001; empresa 8, contrato 5)",
                  "aviso: Evento 5021 (empresa 7, contrato 2001)",
                  "informação: Evento 150 (empresa 8, contrato 5)",
                  "aviso: do host",
              }));
    // Counts messages, not lines, and leaves out the one of kind 0: five of the six calls.
    EXPECT_EQ(Resumo.Avisos(), 5);
}

TEST(ResumoImpressao, RepetidoNumSoContratoDizAsVezes)
{
    TResumoImpressao Resumo;
    Resumo.Mensagem(1, "x", Contrato(1, 1));
    Resumo.Mensagem(1, "x", Contrato(1, 1));
    // With a single contract the "em N contratos" part is dropped and only the number of times
    // remains.
    EXPECT_EQ(Resumo.LinhasMensagens(), std::vector<std::string>{"aviso: x (2 vezes: empresa 1, contrato 1)"});
}

// A hundred thousand warnings keep a bounded summary: the first contracts of each text, then how many more; the first
// texts, then how many messages of others.
TEST(ResumoImpressao, MemoriaLimitadaPorTextoEPorContratos)
{
    TResumoImpressao Resumo;
    constexpr int Contratos = 100000;
    for (int I = 1; I <= Contratos; ++I) {
        Resumo.Mensagem(1, "Evento 150", Contrato(1, I));
    }
    // "Evento 150" already holds one of the MaximoTextos places, so MaximoTextos - 1 of these new
    // texts fit and 6 do not. That is the 6 in the last line, and the reason for one line beyond
    // the maximum.
    const std::size_t Outros = TResumoImpressao::MaximoTextos + 5;
    for (std::size_t I = 0; I < Outros; ++I) {
        Resumo.Mensagem(1, "Evento " + std::to_string(1000 + I), Contrato(2, 1));
    }
    const auto Linhas = Resumo.LinhasMensagens();
    ASSERT_EQ(Linhas.size(), TResumoImpressao::MaximoTextos + 1);
    std::string Primeiros;
    for (std::size_t I = 1; I <= TResumoImpressao::MaximoContratosPorTexto; ++I) {
        Primeiros += (I == 1 ? "" : "; ") + std::string("empresa 1, contrato ") + std::to_string(I);
    }
    // Only the first contracts are listed by name, yet both totals stay exact.
    EXPECT_EQ(Linhas.front(), "aviso: Evento 150 (100000 vezes em 100000 contratos: " + Primeiros + "; e mais " +
                                  std::to_string(Contratos - TResumoImpressao::MaximoContratosPorTexto) +
                                  " contratos)");
    EXPECT_EQ(Linhas.back(),
              "aviso: e mais 6 mensagens de outros textos, que não cabem neste resumo (o trace de "
              "--formato jsonl traz todas)");
    // Warnings whose text found no place in the summary are still counted.
    EXPECT_EQ(Resumo.Avisos(), Contratos + static_cast<int>(Outros));
}

TEST(ResumoImpressao, ControlesDoTextoEDoContratoAparecemEscapados)
{
    TResumoImpressao Resumo;
    // Escape sequences can arrive in the message or in the contract data, so both are checked.
    // Sent raw to a terminal, the first would set the window title and the second clear the
    // screen.
    Resumo.Mensagem(1, "nome \x1b]0;x\x07", TContratoMensagem{"1", "2\x1b[2J"});
    EXPECT_EQ(Resumo.LinhasMensagens(),
              std::vector<std::string>{"aviso: nome \\x1B]0;x\\x07 (empresa 1, contrato 2\\x1B[2J)"});
}

TEST(ResumoImpressao, TextoSemRecibosDizOsValoresDaConsulta)
{
    // With no parameters the sentence ends right after "linha". Otherwise "com" introduces them,
    // with " e " before the last and commas between the earlier ones: "a=1, b=2 e c=3".
    EXPECT_EQ(TextoSemRecibos("ReciboRescisao", {}),
              "Nenhum recibo a imprimir: a consulta 'ReciboRescisao' não selecionou nenhuma linha.");
    EXPECT_EQ(TextoSemRecibos("Periodo", {{"pDataInicial", "2025-01-01"}, {"pDataFinal", "2025-01-31"}}),
              "Nenhum recibo a imprimir: a consulta 'Periodo' não selecionou nenhuma linha com "
              "pDataInicial=2025-01-01 e pDataFinal=2025-01-31.");
    EXPECT_EQ(TextoSemRecibos("C", {{"a", "1"}, {"b", "2"}, {"c", "3"}}),
              "Nenhum recibo a imprimir: a consulta 'C' não selecionou nenhuma linha com a=1, b=2 e c=3.");
}

}  // namespace
