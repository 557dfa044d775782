// The list on the scripted host nhost::teste: what it prints and sets, in order, for a few contracts; an empty
// request; a stop asked by the progress report; every host call failing in turn; and the exports' class test.
#include <gtest/gtest.h>

#include "Exportacoes.h"
#include "ListaContratos.h"
#include "tests/suporte/HostRoteirizado.h"

namespace {

// A row of the main query with the payroll's total events: the others only count.
TLinhaEvento Linha(std::int32_t Contrato, std::int32_t Evento, double Valor, std::string Complementar = "")
{
    TLinhaEvento L;
    L.CodigoFuncContr = Contrato;
    L.CodigoEvento = Evento;
    L.ValorEvento = Valor;
    L.Complementar = std::move(Complementar);
    return L;
}

// Two contracts, the second with a complementary termination of its own: three lines.
const std::vector<TLinhaEvento> TresRescisoes = {
    Linha(10, 100, 1500), Linha(10, 5021, 1500),    Linha(10, 5022, 250.5),
    Linha(10, 5023, 300), Linha(10, 5020, 1450.5),  Linha(20, 5021, 800),
    Linha(20, 5020, 800), Linha(20, 5021, 99, "S"), Linha(20, 5020, 99, "S"),
};

void ImprimirLista(THostRoteirizado& Host) { Imprimir(Host.Relatorio()); }

TEST(ListaContratos, UmaLinhaPorRescisaoComOsTotaisDaFolhaEOTotalDoPedido)
{
    THostRoteirizado Host;
    Host.DefinirLinhas(TresRescisoes);
    ImprimirLista(Host);

    EXPECT_EQ(Host.Sequencia({"RepPrintSection", "SetCSLIsPageEnd", "CSLShowProgress"}),
              (std::vector<std::string>{"RepPrintSection(8)", "CSLShowProgress(1,9)", "RepPrintSection(9)",
                                        "CSLShowProgress(6,9)", "RepPrintSection(9)", "CSLShowProgress(8,9)",
                                        "RepPrintSection(9)", "RepPrintSection(10)", "SetCSLIsPageEnd(true)"}));
    const auto Linhas = Host.ParametrosNaSecao(9);
    ASSERT_EQ(Linhas.size(), 3u);
    struct TEsperado {
        const char* Contrato;
        const char* Complementar;
        const char* Eventos;
        const char* Bruto;
        const char* Descontos;
        const char* Liquido;
    };
    const TEsperado Esperados[] = {
        {"10", "", "5", "M1750,5", "M300", "M1450,5"},
        {"20", "", "2", "M800", "M0", "M800"},
        {"20", "S", "2", "M99", "M0", "M99"},
    };
    for (std::size_t I = 0; I < Linhas.size(); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Linhas[I].at("pEmpresa"), "1");
        EXPECT_EQ(Linhas[I].at("pContrato"), Esperados[I].Contrato);
        EXPECT_EQ(Linhas[I].at("pComplementar"), Esperados[I].Complementar);
        EXPECT_EQ(Linhas[I].at("pNome"), "");  // the scripted rows have no NomeEmpregado
        EXPECT_EQ(Linhas[I].at("pEventos"), Esperados[I].Eventos);
        EXPECT_EQ(Linhas[I].at("pBruto"), Esperados[I].Bruto);
        EXPECT_EQ(Linhas[I].at("pDescontos"), Esperados[I].Descontos);
        EXPECT_EQ(Linhas[I].at("pLiquido"), Esperados[I].Liquido);
    }
    const auto Total = Host.ParametrosNaSecao(10);
    ASSERT_EQ(Total.size(), 1u);
    EXPECT_EQ(Total[0].at("pRescisoes"), "3");
    EXPECT_EQ(Total[0].at("pTotalLiquido"), "M2349,5");
}

TEST(ListaContratos, PedidoVazioImprimeCabecalhoETotalZero)
{
    THostRoteirizado Host;
    ImprimirLista(Host);
    EXPECT_EQ(Host.Sequencia({"RepPrintSection", "SetCSLIsPageEnd"}),
              (std::vector<std::string>{"RepPrintSection(8)", "RepPrintSection(10)", "SetCSLIsPageEnd(true)"}));
    EXPECT_EQ(Host.Parametro("pRescisoes"), "0");
    EXPECT_EQ(Host.Parametro("pTotalLiquido"), "M0");
}

// A stop asked at the second line's progress report: the first line stays, no partial total follows.
TEST(ListaContratos, ParadaPeloUsuarioNaoImprimeTotal)
{
    THostRoteirizado Host;
    Host.DefinirLinhas(TresRescisoes);
    Host.PararNoProgresso(2);
    ImprimirLista(Host);
    EXPECT_EQ(Host.Sequencia({"RepPrintSection", "SetCSLIsPageEnd"}),
              (std::vector<std::string>{"RepPrintSection(8)", "RepPrintSection(9)"}));
}

// Whichever host call fails, the failure reaches the caller of Imprimir as it was raised.
TEST(ListaContratos, CadaChamadaAoHostQueFalhaChegaAQuemChamou)
{
    int Chamadas = 0;
    {
        THostRoteirizado Host;
        Host.DefinirLinhas(TresRescisoes);
        ImprimirLista(Host);
        Chamadas = Host.TotalChamadas();
    }
    ASSERT_GT(Chamadas, 0);
    for (int K = 1; K <= Chamadas; ++K) {
        SCOPED_TRACE(K);
        THostRoteirizado Host;
        Host.DefinirLinhas(TresRescisoes);
        Host.FalharNaChamada(K);
        try {
            ImprimirLista(Host);
            ADD_FAILURE() << "Imprimir terminou sem a falha da chamada " << K;
        } catch (const Exception& Falha) {
            EXPECT_EQ(Falha.Message(), THostRoteirizado::MensagemFalha(K, Host.Chamadas().back().Operacao));
        }
        EXPECT_EQ(Host.TotalChamadas(), K);  // nothing more was asked of the host after the failure
    }
}

TEST(ListaContratos, ColunaQueFaltaENomeada)
{
    THostRoteirizado Host;
    Host.DefinirDados(DadosPrincipaisSem(TresRescisoes, {"ValorEvento"}));
    try {
        ImprimirLista(Host);
        ADD_FAILURE() << "Imprimir terminou sem a coluna ValorEvento";
    } catch (const Exception& Falha) {
        EXPECT_NE(Falha.Message().find("ValorEvento"), std::string::npos) << Falha.Message();
    }
    EXPECT_EQ(Host.Contar("RepPrintSection"), 0);
}

TEST(ListaContratos, ExportacoesRecusamObjetoQueNaoERelatorioEDaoAClasse)
{
    TObject Outro;
    try {
        Imprimir(&Outro);
        ADD_FAILURE() << "Imprimir aceitou um objeto que não é relatório";
    } catch (const Exception& Falha) {
        EXPECT_NE(Falha.Message().find("nao é de relatório."), std::string::npos) << Falha.Message();
    }
    ASSERT_NE(ClassDll(), nullptr);
    EXPECT_EQ(ClassDll()->Versao(), "[versao: 1.0.0]");
}

}  // namespace
