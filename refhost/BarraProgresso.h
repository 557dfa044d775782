// The progress bar nrwhost draws on a terminal while a print request runs: one line of stderr, redrawn in place.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

// Redraws at most five times a second, however often the plug-in reports: a run of many thousand rows would
// otherwise spend its time on the terminal. Other text written to the same terminal calls Apagar first, so it
// does not land in the middle of the bar.
class TBarraProgresso {
public:
    using TRelogio = std::function<std::chrono::steady_clock::time_point()>;

    explicit TBarraProgresso(std::ostream& Terminal, TRelogio Relogio = &std::chrono::steady_clock::now);
    // Leaves the terminal without a bar.
    ~TBarraProgresso();
    TBarraProgresso(const TBarraProgresso&) = delete;
    TBarraProgresso& operator=(const TBarraProgresso&) = delete;

    // Draws Posicao of Total when the last drawing is at least a fifth of a second old (or there was none).
    void Atualizar(int Posicao, int Total);
    // Clears the bar's line, if one is drawn; a later Atualizar draws it again, within the same limit of rate.
    void Apagar();

    // The text of the bar for a position, without the control characters that put it in place.
    static std::string Texto(int Posicao, int Total);

private:
    std::ostream& FTerminal;
    TRelogio FRelogio;
    bool FDesenhada = false;
    bool FJaDesenhou = false;  // since the last drawing may have been cleared
    std::chrono::steady_clock::time_point FUltimoDesenho{};
};
