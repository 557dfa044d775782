// Where the workers of a parallel print hand their shares to the coordinator, which takes them in order; and how
// each side tells the other to wait or to stop. Every operation is safe from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "refhost/paralelo/Trecho.h"

// How a worker's run ended.
struct TFimTrabalhador {
    enum class TComo { Concluido, Falhou, Parado };
    TComo Como = TComo::Concluido;
    std::string Mensagem;  // the failure's, for Falhou
};

class TFilaTrechos {
public:
    // Share T is worker T mod Trabalhadores'. A worker may run Janela shares ahead of the one being written.
    TFilaTrechos(int Trabalhadores, int Janela);

    // Worker side. Waits until share Indice is within the window, or the run is stopping.
    void EsperarVez(int Indice);
    void Entregar(TTrecho Trecho);
    // The worker ended; after this it hands nothing more. A failure at share Trecho (the one it was printing or
    // about to print) makes every later share useless: their workers are told to stop.
    void Encerrar(int Trabalhador, TFimTrabalhador Fim, int Trecho);
    // Whether the worker heading for share Indice should stop: the coordinator asked it, or a failure came first.
    bool Parando(int Indice) const;

    // Coordinator side. Waits for share Indice; nullopt when its worker ended without it (FimDe tells how).
    std::optional<TTrecho> Proximo(int Indice);
    // Waits for the worker to end, which it does right after handing over a share it stopped inside.
    TFimTrabalhador FimDe(int Trabalhador);
    // Every worker stops at its next progress report, and none waits any more.
    void Parar();

private:
    const int FTrabalhadores;
    const int FJanela;
    mutable std::mutex FTrava;
    std::condition_variable FMudou;
    std::map<int, TTrecho> FProntos;
    std::vector<std::optional<TFimTrabalhador>> FFins;
    int FEscrevendo = 0;  // the share the coordinator waits for or writes
    // Read at every row by every worker, so without the lock: the earliest share a worker failed at, and the
    // coordinator's request to stop.
    std::atomic<int> FLimite = std::numeric_limits<int>::max();
    std::atomic<bool> FParar = false;
};
