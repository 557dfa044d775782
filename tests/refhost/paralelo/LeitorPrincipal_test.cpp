// The one reading of the main query in a parallel print: which rows each worker's view is handed, with its
// warm-up contracts, as it steps back across a share, how a failure of the reading reaches every worker at the
// point a single run would meet it, and how a run that stops mid-reading ends every thread.
#include "refhost/paralelo/LeitorPrincipal.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "refhost/dados/ColunasConsulta.h"
#include "refhost/paralelo/VisaoContratos.h"
#include "tests/suporte/TDataSetMemoria.h"

namespace {

// A row per entry: its contract as CodigoEmpresa/CodigoFuncContr/Complementar, and Linha, its own 1-based number.
std::vector<TDataSetMemoria::TLinha> LinhasDe(const std::vector<std::pair<int, std::string>>& Contratos)
{
    std::vector<TDataSetMemoria::TLinha> Linhas;
    for (const auto& [Contrato, Complementar] : Contratos) {
        Linhas.push_back({1, Contrato, Complementar, static_cast<int>(Linhas.size()) + 1});
    }
    return Linhas;
}

const std::vector<TColuna> ColunasDoTeste = {{"CodigoEmpresa", TTipoCampo::Inteiro},
                                             {"CodigoFuncContr", TTipoCampo::Inteiro},
                                             {"Complementar", TTipoCampo::Texto},
                                             {"Linha", TTipoCampo::Inteiro}};

// Seven contracts, in shares of two: A (rows 1, 2) B (3) | C (4) D (5, 6, 7) | E (8) F (9) | G (10, supplementary
// of F, told apart only by Complementar).
std::vector<TDataSetMemoria::TLinha> SeteContratos()
{
    return LinhasDe({{1, ""}, {1, ""}, {2, ""}, {3, ""}, {4, ""}, {4, ""}, {4, ""}, {5, ""}, {6, ""}, {6, "S"}});
}

// The main query, failing on the step onto row Falha (0: never), as an engine's cursor fails mid-query.
class TDadosQueFalham final : public TDataSetMemoria {
public:
    TDadosQueFalham(std::vector<TDataSetMemoria::TLinha> Linhas, int Falha)
        : TDataSetMemoria(ColunasDoTeste, std::move(Linhas)), FFalha(Falha)
    {
    }
    void Next() override
    {
        if (RecNo() + 1 == FFalha) {
            throw Exception("Erro na consulta 'ReciboRescisao': disco cheio.");
        }
        TDataSetMemoria::Next();
    }

private:
    int FFalha;
};

// What a worker saw: each row as its Linha and its share ("-" for a warm-up), then how the rows ended.
struct TVisto {
    std::vector<std::string> Linhas;
    std::string Fim;
};

TVisto LerAteOFim(TVisaoContratos& Visao)
{
    TVisto Visto;
    try {
        for (Visao.First(); !Visao.Eof(); Visao.Next()) {
            const int Trecho = Visao.TrechoAtual();
            Visto.Linhas.push_back(std::to_string(Visao.FieldByName("Linha").AsInteger()) + ":" +
                                   (Trecho < 0 ? "-" : std::to_string(Trecho)));
            EXPECT_EQ(Visao.RecNo(), Visao.FieldByName("Linha").AsInteger());
        }
        Visto.Fim = "fim";
    } catch (const Exception& Erro) {
        Visto.Fim = Erro.Message();
    }
    return Visto;
}

// Reads Dados with that many workers in shares of that many contracts: what each worker saw, every thread ended.
std::vector<TVisto> Repartir(TDataSet& Dados, int Trabalhadores, int PorTrecho)
{
    TLeitorPrincipal Leitor(Dados, Trabalhadores, PorTrecho);
    const TColunasConsulta Nomes(Dados);
    std::vector<TVisto> Vistos(static_cast<std::size_t>(Trabalhadores));
    std::vector<std::thread> Linhas;
    Linhas.emplace_back([&] { Leitor.Ler(); });
    for (int Indice = 0; Indice < Trabalhadores; ++Indice) {
        Linhas.emplace_back([&, Indice] {
            TVisaoContratos Visao(Leitor.FilaDe(Indice), Nomes, Dados.RecordCount(), nullptr);
            Vistos[static_cast<std::size_t>(Indice)] = LerAteOFim(Visao);
        });
    }
    for (std::thread& Linha : Linhas) {
        Linha.join();
    }
    return Vistos;
}

using TLista = std::vector<std::string>;

TEST(LeitorPrincipal, CadaTrabalhadorRecebeSeusTrechosCadaUmDepoisDoUltimoContratoDoTrechoAnterior)
{
    TDataSetMemoria Dados(ColunasDoTeste, SeteContratos());
    const std::vector<TVisto> Vistos = Repartir(Dados, 2, 2);

    EXPECT_EQ(Vistos[0].Linhas, (TLista{"1:0", "2:0", "3:0", "5:-", "6:-", "7:-", "8:2", "9:2"}));
    EXPECT_EQ(Vistos[1].Linhas, (TLista{"3:-", "4:1", "5:1", "6:1", "7:1", "9:-", "10:3"}));
    EXPECT_EQ(Vistos[0].Fim, "fim");
    EXPECT_EQ(Vistos[1].Fim, "fim");
}

TEST(LeitorPrincipal, ComMaisTrabalhadoresQueTrechosOsDemaisNaoRecebemNada)
{
    TDataSetMemoria Dados(ColunasDoTeste, SeteContratos());
    const std::vector<TVisto> Vistos = Repartir(Dados, 3, 4);

    EXPECT_EQ(Vistos[0].Linhas, (TLista{"1:0", "2:0", "3:0", "4:0", "5:0", "6:0", "7:0"}));
    EXPECT_EQ(Vistos[1].Linhas, (TLista{"5:-", "6:-", "7:-", "8:1", "9:1", "10:1"}));
    EXPECT_TRUE(Vistos[2].Linhas.empty());
    EXPECT_EQ(Vistos[2].Fim, "fim");
}

// The plug-in steps back one row to print the contract that ended; across a share that is the warm-up row after
// the share's last one, and stepping on again hands the share over, once.
TEST(LeitorPrincipal, UmPassoAtrasAtravesDoTrechoVoltaAUltimaLinhaDeleEAoSeguirEntregaOTrecho)
{
    TDataSetMemoria Dados(ColunasDoTeste, SeteContratos());
    TLeitorPrincipal Leitor(Dados, 2, 2);
    const TColunasConsulta Nomes(Dados);
    std::thread Leitura([&] { Leitor.Ler(); });
    TVisaoContratos Visao(Leitor.FilaDe(0), Nomes, Dados.RecordCount(), nullptr);
    int Entregas = 0;
    Visao.AoDeixarTrecho([&] { ++Entregas; });

    Visao.First();
    Visao.Next();
    Visao.Next();  // row 3, contract B, the last of share 0
    Visao.Next();  // row 5, the warm-up (contract D)
    ASSERT_EQ(Visao.RecNo(), 5);
    EXPECT_EQ(Visao.TrechoAtual(), -1);
    Visao.Prior();
    EXPECT_EQ(Visao.RecNo(), 3);
    EXPECT_EQ(Visao.TrechoAtual(), 0);
    EXPECT_EQ(Visao.FieldByName("CodigoFuncContr").AsInteger(), 2);
    EXPECT_FALSE(Visao.Eof());
    EXPECT_EQ(Entregas, 0);
    Visao.Next();
    EXPECT_EQ(Visao.RecNo(), 5);
    EXPECT_EQ(Entregas, 1);
    Visao.Next();
    EXPECT_EQ(Visao.RecNo(), 6);
    EXPECT_EQ(Entregas, 1);
    EXPECT_EQ(Visao.RecordCount(), 10);
    while (!Visao.Eof()) {
        Visao.Next();
    }
    // Past the end the view stays on its last row, as the engines' cursors do.
    EXPECT_EQ(Visao.RecNo(), 9);
    Leitura.join();
}

// A single run that fails on the step onto row Falha has printed every contract whose next contract it read. So
// every worker is handed the rows before the failure, the worker of a share read whole is shown the row after it
// (as a warm-up, so that it prints its last contract), and each then meets the failure on its next step.
struct TCasoFalha {
    const char* Nome;
    int Falha;
    TLista Trabalhador0, Trabalhador1, Trabalhador2;
};

class FalhaNaLeitura : public ::testing::TestWithParam<TCasoFalha> {};

TEST_P(FalhaNaLeitura, CadaTrabalhadorRecebeAsLinhasAteAFalhaEEntaoAFalha)
{
    const TCasoFalha& Caso = GetParam();
    TDadosQueFalham Dados(SeteContratos(), Caso.Falha);
    const std::vector<TVisto> Vistos = Repartir(Dados, 3, 2);

    EXPECT_EQ(Vistos[0].Linhas, Caso.Trabalhador0);
    EXPECT_EQ(Vistos[1].Linhas, Caso.Trabalhador1);
    EXPECT_EQ(Vistos[2].Linhas, Caso.Trabalhador2);
    for (const TVisto& Visto : Vistos) {
        EXPECT_EQ(Visto.Fim, "Erro na consulta 'ReciboRescisao': disco cheio.");
    }
}

INSTANTIATE_TEST_SUITE_P(Linhas, FalhaNaLeitura,
                         ::testing::Values(
                             // Inside share 1's last contract: share 0 was read whole and its next row is row 4.
                             TCasoFalha{"DentroDoTrecho", 6, {"1:0", "2:0", "3:0", "4:-"}, {"3:-", "4:1", "5:1"}, {}},
                             // The first row of share 1: share 0's last contract was never seen to end.
                             TCasoFalha{"PrimeiraLinhaDoTrecho", 4, {"1:0", "2:0", "3:0"}, {}, {}},
                             // Inside share 2: shares 0 and 1 were read whole.
                             TCasoFalha{"DoisTrechosDepois",
                                        9,
                                        {"1:0", "2:0", "3:0", "4:-"},
                                        {"3:-", "4:1", "5:1", "6:1", "7:1", "8:-"},
                                        {"5:-", "6:-", "7:-", "8:2"}},
                             // The second row of the query.
                             TCasoFalha{"SegundaLinha", 2, {"1:0"}, {}, {}}),
                         [](const auto& Info) { return std::string(Info.param.Nome); });

// A row whose contract cannot be told (a CodigoFuncContr that is no number) fails as the plug-in would fail on
// it: every worker is handed the rows before it, as for a failed step onto that row, and then the reason.
TEST(LeitorPrincipal, UmaChaveQueNaoELidaFalhaComoOPassoParaALinhaDela)
{
    std::vector<TDataSetMemoria::TLinha> Linhas;
    for (const char* Contrato : {"1", "1", "2", "3", "4", "x", "4"}) {
        Linhas.push_back({1, Contrato, "", static_cast<int>(Linhas.size()) + 1});
    }
    TDataSetMemoria Dados({{"CodigoEmpresa", TTipoCampo::Inteiro},
                           {"CodigoFuncContr", TTipoCampo::Texto},
                           {"Complementar", TTipoCampo::Texto},
                           {"Linha", TTipoCampo::Inteiro}},
                          std::move(Linhas));
    const std::vector<TVisto> Vistos = Repartir(Dados, 3, 2);

    EXPECT_EQ(Vistos[0].Linhas, (TLista{"1:0", "2:0", "3:0", "4:-"}));
    EXPECT_EQ(Vistos[1].Linhas, (TLista{"3:-", "4:1", "5:1"}));
    EXPECT_TRUE(Vistos[2].Linhas.empty());
    for (const TVisto& Visto : Vistos) {
        EXPECT_EQ(Visto.Fim, "O valor 'x' do campo 'CodigoFuncContr' não é um inteiro válido.");
    }
}

// A worker that takes nothing holds the reading back once its shares wait; stopping the run ends the reading and
// every worker's wait.
TEST(LeitorPrincipal, PararNoMeioDaLeituraTerminaALeituraEAsEsperasDosTrabalhadores)
{
    std::vector<std::pair<int, std::string>> Contratos;
    for (int Contrato = 1; Contrato <= 1000; ++Contrato) {
        Contratos.emplace_back(Contrato, "");
    }
    TDataSetMemoria Dados(ColunasDoTeste, LinhasDe(Contratos));
    TLeitorPrincipal Leitor(Dados, 2, 4);
    const TColunasConsulta Nomes(Dados);
    std::thread Leitura([&] { Leitor.Ler(); });
    TVisaoContratos Primeiro(Leitor.FilaDe(0), Nomes, Dados.RecordCount(), nullptr);
    Primeiro.First();
    for (int Passo = 0; Passo < 3; ++Passo) {
        Primeiro.Next();
    }
    EXPECT_EQ(Primeiro.RecNo(), 4);

    Leitor.Parar();
    Leitura.join();
    EXPECT_LT(Dados.RecNo(), 1000) << "a leitura foi até o fim sem que ninguém tirasse as linhas";
    TVisaoContratos Segundo(Leitor.FilaDe(1), Nomes, Dados.RecordCount(), nullptr);
    EXPECT_THROW(Segundo.First(), Exception);
}

TEST(LeitorPrincipal, UmaConsultaSemAColunaQueSeparaOsContratosERecusadaAntesDeLer)
{
    TDataSetMemoria Dados({{"CodigoEmpresa", TTipoCampo::Inteiro}, {"Complementar", TTipoCampo::Texto}}, {{1, ""}});
    try {
        TLeitorPrincipal Leitor(Dados, 2, 32);
        FAIL() << "a consulta sem CodigoFuncContr foi aceita";
    } catch (const Exception& Erro) {
        EXPECT_EQ(Erro.Message(),
                  "A consulta principal não tem a coluna CodigoFuncContr, que separa os contratos entre os "
                  "trabalhadores de --paralelo.");
    }
}

}  // namespace
