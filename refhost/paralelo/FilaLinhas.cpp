/*
 * One mutex guards the portions and the flags, and one condition variable serves both sides, so
 * each change wakes everyone and each waiter rechecks its own condition. Closing overrides
 * everything else; a normal end lets the waiting portions drain first.
 */
#include "refhost/paralelo/FilaLinhas.h"

#include "platform/TObject.h"

TFilaLinhas::TFilaLinhas(int Limite) : FLimite(static_cast<std::size_t>(Limite)) {}

bool TFilaLinhas::Entregar(TPorcaoLinhas Porcao)
{
    {
        std::unique_lock Trava(FTrava);
        FMudou.wait(Trava, [&] { return FFechada || FPorcoes.size() < FLimite; });
        if (FFechada) {
            return false;
        }
        FPorcoes.push_back(std::move(Porcao));
    }
    FMudou.notify_all();
    return true;
}

void TFilaLinhas::Terminar(std::optional<std::string> Falha)
{
    {
        const std::lock_guard Trava(FTrava);
        FTerminada = true;
        FFalha = std::move(Falha);
    }
    FMudou.notify_all();
}

std::optional<TPorcaoLinhas> TFilaLinhas::Tirar()
{
    std::optional<TPorcaoLinhas> Porcao;
    {
        std::unique_lock Trava(FTrava);
        // The order of the checks below matters: closed raises even if the reading had ended, and
        // the end or its failure shows only once no portion is left.
        FMudou.wait(Trava, [&] { return FFechada || !FPorcoes.empty() || FTerminada; });
        if (FFechada) {
            throw Exception("A impressão parou antes que a consulta principal fosse lida até o fim.");
        }
        if (FPorcoes.empty()) {
            if (FFalha) {
                throw Exception(*FFalha);
            }
            return std::nullopt;
        }
        Porcao = std::move(FPorcoes.front());
        FPorcoes.pop_front();
    }
    FMudou.notify_all();
    return Porcao;
}

void TFilaLinhas::Fechar()
{
    {
        const std::lock_guard Trava(FTrava);
        FFechada = true;
        // Portions not yet taken are dropped, as Tirar raises from now on.
        FPorcoes.clear();
    }
    FMudou.notify_all();
}
