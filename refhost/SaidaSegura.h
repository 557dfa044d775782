// The file --saida names, replaced whole or not at all. Receipts are written into a temporary file beside it, and
// that file is renamed over the name when the run ends, however it ends: a run that fails or is cancelled keeps
// what it wrote and its closing note, as before; a run refused before it wrote keeps the old file exactly as it
// was; a run killed outright leaves the old file too, with a temporary that the next run to that name removes.
// A device or a pipe (/dev/null, /dev/stdout, a FIFO) has nothing to replace and is written directly.
#pragma once

#include <fstream>
#include <string>

#include "refhost/FluxoSaida.h"

class TSaidaArquivo {
public:
    // Opens the output. Raises Exception naming Caminho and the reason when it cannot be written: its folder does
    // not exist or takes no new file, it is a folder, an existing file is not writable.
    explicit TSaidaArquivo(const std::string& Caminho);
    // Without Concluir, the temporary file goes and the old file stays.
    ~TSaidaArquivo();
    TSaidaArquivo(const TSaidaArquivo&) = delete;
    TSaidaArquivo& operator=(const TSaidaArquivo&) = delete;

    std::ostream& Fluxo() { return FFluxo; }

    // Puts what was written in place of the old file (the old file's permissions kept). Writes that failed before
    // were reported where they failed; raises Exception, naming the output, only for a failure of its own.
    void Concluir();

    // The temporary file being written; empty when the output is written directly.
    const std::string& Temporario() const { return FTemporario; }

private:
    std::string FCaminho;  // as the user gave it, for messages
    std::string FDestino;  // the file the temporary replaces: links followed, so a link keeps pointing at it
    std::string FTemporario;
    int FBloqueio = -1;  // held open and locked while the run lives: what tells a live temporary from a stale one
    std::ofstream FArquivo;
    TFluxoSaida FFluxo{FArquivo.rdbuf()};  // what is written goes through it, so a failed write keeps its reason
};

// Removes the temporaries that runs writing to Destino left when they were killed: those whose process is gone
// and whose lock nobody holds. Failures to remove are ignored; they are retried by the next run.
void RemoverTemporariosAbandonados(const std::string& Destino);
