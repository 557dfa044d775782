// The plug-in's cost per row of the main data set, against the floor of merely reading the columns it must read.
//
//   Piso/N            one pass that finds the columns by name once and reads, on every row, the six event columns
//                     and the three key columns: what any receipt must pay.
//   PisoPorNome/N     the same pass finding every column by name again at every read.
//   Impressao/N       a whole print request with one copy (Imprimir), through a host whose calls are next to free.
//
// Each reports ns_por_linha; the summary after the run gives the ratios Impressao / Piso and Impressao / PisoPorNome
// per N and how far ns per row drifts across N.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/DadosBench.h"
#include "bench/HostBarato.h"
#include "plugin/nrwBaseDllReg.h"

namespace {

// One data set at a time: the million-row one is some hundreds of megabytes.
TDataSetMemoria& Dados(int Linhas)
{
    static std::unique_ptr<TDataSetMemoria> Atual;
    static int LinhasAtuais = -1;
    if (LinhasAtuais != Linhas) {
        Atual.reset();
        Atual = GerarDadosPrincipais(Linhas);
        LinhasAtuais = Linhas;
    }
    return *Atual;
}

void ContarLinhas(benchmark::State& State, int Linhas)
{
    State.counters["ns_por_linha"] = benchmark::Counter(
        // Inverted, the rate of N * 1e-9 per iteration reads as nanoseconds per row.
        Linhas * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The columns read on every row: the event step's six and the key compared after each move forward.
struct TSoma {
    std::int64_t Inteiros = 0;
    double Reais = 0;
    std::size_t Textos = 0;
};

void BM_Piso(benchmark::State& State, int Linhas)
{
    TDataSetMemoria& D = Dados(Linhas);
    for (auto _ : State) {
        const TField TipoEvento = D.FieldByName("TipoEvento");
        const TField CampoRescisao = D.FieldByName("CampoRescisao");
        const TField CodigoEvento = D.FieldByName("CodigoEvento");
        const TField CodigoEstrut = D.FieldByName("CodigoEstrut");
        const TField ValorEvento = D.FieldByName("ValorEvento");
        const TField ReferEvento = D.FieldByName("ReferEvento");
        const TField CodigoEmpresa = D.FieldByName("CodigoEmpresa");
        const TField CodigoFuncContr = D.FieldByName("CodigoFuncContr");
        const TField Complementar = D.FieldByName("Complementar");
        TSoma Soma;
        for (D.First(); !D.Eof(); D.Next()) {
            Soma.Inteiros += TipoEvento.AsInteger() + CampoRescisao.AsInteger() + CodigoEvento.AsInteger();
            Soma.Textos += CodigoEstrut.AsString().size();
            Soma.Reais += ValorEvento.AsFloat() + ReferEvento.AsFloat();
            Soma.Inteiros += CodigoEmpresa.AsInteger() + CodigoFuncContr.AsInteger();
            Soma.Textos += Complementar.AsString().size();
        }
        benchmark::DoNotOptimize(Soma);
    }
    ContarLinhas(State, Linhas);
}

void BM_PisoPorNome(benchmark::State& State, int Linhas)
{
    TDataSetMemoria& D = Dados(Linhas);
    for (auto _ : State) {
        TSoma Soma;
        for (D.First(); !D.Eof(); D.Next()) {
            Soma.Inteiros += D.FieldByName("TipoEvento").AsInteger() + D.FieldByName("CampoRescisao").AsInteger() +
                             D.FieldByName("CodigoEvento").AsInteger();
            Soma.Textos += D.FieldByName("CodigoEstrut").AsString().size();
            Soma.Reais += D.FieldByName("ValorEvento").AsFloat() + D.FieldByName("ReferEvento").AsFloat();
            Soma.Inteiros += D.FieldByName("CodigoEmpresa").AsInteger() + D.FieldByName("CodigoFuncContr").AsInteger();
            Soma.Textos += D.FieldByName("Complementar").AsString().size();
        }
        benchmark::DoNotOptimize(Soma);
    }
    ContarLinhas(State, Linhas);
}

void BM_Impressao(benchmark::State& State, int Linhas)
{
    TDataSetMemoria& D = Dados(Linhas);
    THostBarato Host(D);
    Host.DefinirParametro("pCopias", "1");
    Host.DefinirParametro("pListarZerados", "0");
    Host.DefinirParametro("pDescricao42", "Gratificação");
    Host.DefinirParametro("pDescricao51", "Adiantamento");
    const std::int64_t Contratos = D.RecordCount() / LinhasPorContrato;
    for (auto _ : State) {
        Host.ZerarContagem();
        Imprimir(Host.Relatorio());
        // A run that printed less than it should would time nothing worth knowing.
        if (Host.Contagem().Secoes != 6 * Contratos || Host.Contagem().Progressos != D.RecordCount()) {
            State.SkipWithError("a impressão não percorreu todos os contratos");
            break;
        }
    }
    State.counters["secoes"] = static_cast<double>(Host.Contagem().Secoes);
    State.counters["mensagens"] = static_cast<double>(Host.Contagem().Mensagens);
    ContarLinhas(State, Linhas);
}

// Keeps each benchmark's lowest ns per row over its repetitions (the one least disturbed by whatever else the
// machine runs), then prints the console's report as usual.
class TRelatorioResumo : public benchmark::ConsoleReporter {
public:
    TRelatorioResumo() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& R : Runs) {
            const auto Contador = R.counters.find("ns_por_linha");
            if (!R.error_occurred && R.run_type == Run::RT_Iteration && Contador != R.counters.end()) {
                const std::string Nome = R.run_name.str();
                const auto Anterior = NsPorLinha.find(Nome);
                if (Anterior == NsPorLinha.end() || Contador->second.value < Anterior->second) {
                    NsPorLinha[Nome] = Contador->second.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> NsPorLinha;
};

const int TamanhosPadrao[] = {10'000, 100'000, 1'000'000};

// The console reporter writes through std::cout; the summary goes the same way, so it comes after the table.
template <class... T>
void Escrever(const char* Formato, T... Valores)
{
    char Linha[256];
    std::snprintf(Linha, sizeof Linha, Formato, Valores...);
    std::cout << Linha;
}

double Procurar(const std::map<std::string, double>& Valores, const std::string& Nome)
{
    const auto Achado = Valores.find(Nome);
    return Achado == Valores.end() ? -1 : Achado->second;
}

void ImprimirResumo(const std::map<std::string, double>& Valores, const std::vector<int>& Tamanhos)
{
    Escrever("\n%10s %12s %16s %14s %14s %18s\n", "linhas", "piso ns/l", "piso/nome ns/l", "impressao ns/l",
             "impr/piso", "impr/piso-nome");
    std::vector<double> Piso, Impressao;
    for (int N : Tamanhos) {
        const std::string Sufixo = "/" + std::to_string(N);
        const double A = Procurar(Valores, "Piso" + Sufixo);
        const double A2 = Procurar(Valores, "PisoPorNome" + Sufixo);
        const double B = Procurar(Valores, "Impressao" + Sufixo);
        if (A <= 0 || A2 <= 0 || B <= 0) {
            continue;
        }
        Piso.push_back(A);
        Impressao.push_back(B);
        Escrever("%10d %12.1f %16.1f %14.1f %14.2f %18.2f\n", N, A, A2, B, B / A, B / A2);
    }
    auto Deriva = [](const std::vector<double>& V) {
        return V.empty() ? 0.0
                         : (*std::max_element(V.begin(), V.end()) / *std::min_element(V.begin(), V.end()) - 1) * 100;
    };
    Escrever("deriva entre tamanhos (max/min - 1): piso %.0f %%, impressao %.0f %%\n", Deriva(Piso), Deriva(Impressao));
    rusage Uso{};
    getrusage(RUSAGE_SELF, &Uso);
    Escrever("memoria maxima residente: %.0f MB\n", static_cast<double>(Uso.ru_maxrss) / 1024);
}

}  // namespace

// Sizes may be given as NRW_BENCH_LINHAS="10000 100000"; the default is 10 000, 100 000 and 1 000 000.
int main(int argc, char** argv)
{
    std::vector<int> Tamanhos(std::begin(TamanhosPadrao), std::end(TamanhosPadrao));
    if (const char* Texto = std::getenv("NRW_BENCH_LINHAS")) {
        Tamanhos.clear();
        std::string Lista = Texto;
        for (std::size_t Inicio = 0; Inicio < Lista.size();) {
            const std::size_t Fim = std::min(Lista.find(' ', Inicio), Lista.size());
            if (Fim > Inicio) {
                Tamanhos.push_back(std::stoi(Lista.substr(Inicio, Fim - Inicio)));
            }
            Inicio = Fim + 1;
        }
    }
    // Grouped by size, so each data set is built once.
    for (int N : Tamanhos) {
        const std::string Sufixo = "/" + std::to_string(N);
        benchmark::RegisterBenchmark(("Piso" + Sufixo).c_str(), BM_Piso, N)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PisoPorNome" + Sufixo).c_str(), BM_PisoPorNome, N)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Impressao" + Sufixo).c_str(), BM_Impressao, N)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TRelatorioResumo Relatorio;
    benchmark::RunSpecifiedBenchmarks(&Relatorio);
    benchmark::Shutdown();
    ImprimirResumo(Relatorio.NsPorLinha, Tamanhos);
    std::cout << std::flush;
    return 0;
}
