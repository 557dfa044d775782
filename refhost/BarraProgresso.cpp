/*
 * Turns progress reports into one redrawn terminal line. Atualizar asks the clock given to the
 * constructor, drops a report that comes too soon, and otherwise writes what Texto builds; Apagar
 * wipes the line but keeps the time of the last drawing.
 */
#include "refhost/BarraProgresso.h"

#include <algorithm>

namespace {

constexpr auto IntervaloMinimo = std::chrono::milliseconds(200);
constexpr int Largura = 30;
// Back to the start of the line and clear it.
constexpr const char* LimparLinha = "\r\033[K";

}  // namespace

TBarraProgresso::TBarraProgresso(std::ostream& Terminal, TRelogio Relogio)
    : FTerminal(Terminal), FRelogio(std::move(Relogio))
{
}

TBarraProgresso::~TBarraProgresso() { Apagar(); }

std::string TBarraProgresso::Texto(int Posicao, int Total)
{
    // A total of zero or less counts as 1, which keeps the divisions below defined. For 50 of 200
    // the bar gets 50 * 30 / 200 = 7 marks, rounded down, and 25%.
    const int Limite = std::max(Total, 1);
    const int Feito = std::clamp(Posicao, 0, Limite);
    const int Cheios = static_cast<int>(static_cast<long long>(Feito) * Largura / Limite);
    const int Porcento = static_cast<int>(static_cast<long long>(Feito) * 100 / Limite);
    // Built left to right: a false g++ 12 -O3 warning (-Wrestrict) on a literal put before a temporary.
    std::string Texto = "[";
    Texto.append(static_cast<std::size_t>(Cheios), '#').append(static_cast<std::size_t>(Largura - Cheios), '.');
    // The counts are printed unclamped: 12 of 10 shows a full bar and 100% beside 12/10.
    return Texto + "] " + std::to_string(Posicao) + "/" + std::to_string(Total) + " linhas (" +
           std::to_string(Porcento) + "%)";
}

void TBarraProgresso::Atualizar(int Posicao, int Total)
{
    const auto Agora = FRelogio();
    if (FJaDesenhou && Agora - FUltimoDesenho < IntervaloMinimo) {
        return;
    }
    FTerminal << LimparLinha << Texto(Posicao, Total) << std::flush;
    FDesenhada = true;
    FJaDesenhou = true;
    FUltimoDesenho = Agora;
}

void TBarraProgresso::Apagar()
{
    if (FDesenhada) {
        FTerminal << LimparLinha << std::flush;
        FDesenhada = false;
    }
}
