// What fitting one text into a box of the form costs as the text grows: a company name of N characters in the
// content of box 02 of the sample form, at the form's size and minimum. The cost must stay flat in N: only what
// the box can show is laid out, so a name of a million characters costs what one of a thousand does.
//
//   Ajustar/N         a name of N characters with blanks between its words (it wraps onto a second line and is cut)
//   AjustarPalavra/N  a name of N characters without a blank (the cut falls inside the one word)
#include <benchmark/benchmark.h>

#include <string>

#include "refhost/leiaute/AjusteTexto.h"

namespace {

TFormulario::TCampoTexto CaixaDaEmpresa()
{
    TFormulario::TCampoTexto Campo;
    Campo.Area = {56, 31, 143, 5.7};
    Campo.Tamanho = 9;
    return Campo;
}

std::string Nome(std::size_t Tamanho, bool ComEspacos)
{
    const std::string Palavra = ComEspacos ? "Companhia " : "Companhia";
    std::string Texto;
    while (Texto.size() < Tamanho) {
        Texto += Palavra;
    }
    Texto.resize(Tamanho);
    return Texto;
}

void Ajustar(benchmark::State& State, bool ComEspacos)
{
    const std::string Texto = Nome(static_cast<std::size_t>(State.range(0)), ComEspacos);
    const TFormulario::TCampoTexto Campo = CaixaDaEmpresa();
    TAjustador Ajustador("DejaVu Sans", 5);
    for (auto _ : State) {
        benchmark::DoNotOptimize(Ajustador.Ajustar(Texto, Campo));
    }
}

void BM_Ajustar(benchmark::State& State) { Ajustar(State, true); }
void BM_AjustarPalavra(benchmark::State& State) { Ajustar(State, false); }

BENCHMARK(BM_Ajustar)->Name("Ajustar")->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AjustarPalavra)
    ->Name("AjustarPalavra")
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
