/*
 * Workers put finished shares in a map by index, and the coordinator takes them out in order,
 * moving the window forward as it asks for each. A worker's end is recorded apart from its shares,
 * so a wait for a share that will not come still finishes.
 */
#include "refhost/paralelo/FilaTrechos.h"

TFilaTrechos::TFilaTrechos(int Trabalhadores, int Janela)
    : FTrabalhadores(Trabalhadores), FJanela(Janela), FFins(static_cast<std::size_t>(Trabalhadores))
{
}

void TFilaTrechos::EsperarVez(int Indice)
{
    std::unique_lock Trava(FTrava);
    // With a window of 6 and share 0 being written, share 6 may start and share 7 waits until
    // share 1 is asked for.
    FMudou.wait(Trava, [&] { return FParar || Indice <= FEscrevendo + FJanela; });
}

void TFilaTrechos::Entregar(TTrecho Trecho)
{
    {
        const std::lock_guard Trava(FTrava);
        const int Indice = Trecho.Indice;
        FProntos.insert_or_assign(Indice, std::move(Trecho));
    }
    FMudou.notify_all();
}

void TFilaTrechos::Encerrar(int Trabalhador, TFimTrabalhador Fim, int Trecho)
{
    {
        const std::lock_guard Trava(FTrava);
        // Keeps the earliest failure: after failures at 9 and then 5, one at 7 changes nothing,
        // and shares up to 5 still go on.
        if (Fim.Como == TFimTrabalhador::TComo::Falhou && Trecho < FLimite) {
            FLimite = Trecho;
        }
        FFins[static_cast<std::size_t>(Trabalhador)] = std::move(Fim);
    }
    FMudou.notify_all();
}

bool TFilaTrechos::Parando(int Indice) const { return FParar || Indice > FLimite; }

std::optional<TTrecho> TFilaTrechos::Proximo(int Indice)
{
    std::unique_lock Trava(FTrava);
    FEscrevendo = Indice;
    FMudou.notify_all();
    const auto Trabalhador = static_cast<std::size_t>(Indice % FTrabalhadores);
    FMudou.wait(Trava, [&] { return FProntos.contains(Indice) || FFins[Trabalhador].has_value(); });
    const auto Achado = FProntos.find(Indice);
    // The share is looked up before the end is considered, so one handed over just before its
    // worker ended is still returned.
    if (Achado == FProntos.end()) {
        return std::nullopt;
    }
    TTrecho Trecho = std::move(Achado->second);
    FProntos.erase(Achado);
    return Trecho;
}

TFimTrabalhador TFilaTrechos::FimDe(int Trabalhador)
{
    std::unique_lock Trava(FTrava);
    const auto Indice = static_cast<std::size_t>(Trabalhador);
    FMudou.wait(Trava, [&] { return FFins[Indice].has_value(); });
    return *FFins[Indice];
}

void TFilaTrechos::Parar()
{
    {
        const std::lock_guard Trava(FTrava);
        FParar = true;
    }
    FMudou.notify_all();
}
