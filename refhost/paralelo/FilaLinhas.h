// The rows of the main query on their way from the one reading of a parallel print to one worker: portions in the
// query's order, at most a few waiting, so that memory stays flat however far ahead the reading could run; then
// how the reading ended. Every operation is safe from any thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "refhost/paralelo/PorcaoLinhas.h"

class TFilaLinhas {
public:
    // Limite: how many portions may wait to be taken.
    explicit TFilaLinhas(int Limite);

    // Reading side. Waits while Limite portions wait; false, the portion dropped, once the queue is closed.
    bool Entregar(TPorcaoLinhas Porcao);
    // Nothing more comes after what was handed over: the query ended (Falha nullopt), or reading it failed.
    void Terminar(std::optional<std::string> Falha);

    // Worker side. Waits for the next portion; nullopt when the query ended. Raises the reading's failure, once
    // the rows read before it were taken, and Exception when the queue was closed first.
    std::optional<TPorcaoLinhas> Tirar();

    // The run is stopping: neither side waits any more, and nothing more is handed over.
    void Fechar();

private:
    const std::size_t FLimite;
    std::mutex FTrava;
    std::condition_variable FMudou;
    std::deque<TPorcaoLinhas> FPorcoes;
    bool FTerminada = false;
    std::optional<std::string> FFalha;
    bool FFechada = false;
};
