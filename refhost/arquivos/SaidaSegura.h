// The file --saida names, replaced whole or not at all. Receipts are written into a temporary file beside it, and
// that file is renamed over the name when the run ends: a run that fails or is cancelled keeps what it wrote and its
// closing note, as before; a run refused before it wrote keeps the old file exactly as it was; a run killed outright
// leaves the old file too, with a temporary that the next run to that name removes. An output that could not be
// written whole (a full disk, a file at its size limit) replaces nothing: the old file stays, and what was written
// is kept beside it under a name of its own ("recibos.incompleto.pdf"), which the failure's message gives.
// What is no regular file (a device, a pipe, a socket) has nothing to replace and is written directly, as is a file
// named through an open descriptor (/dev/stdout, /proc/self/fd/N): that is what the caller opened for us.
#pragma once

#include <fstream>
#include <string>

#include "refhost/escrita/FluxoSaida.h"

// Raises Exception naming Caminho and the reason when what is known before anything is made already says the
// output cannot be written: it is a folder, its folder does not exist or takes no new file, an existing file is not
// writable, its name or path is longer than the file system takes.
void ExigirSaidaGravavel(const std::string& Caminho);

class TSaidaArquivo {
public:
    // Opens the output. Raises Exception as ExigirSaidaGravavel does, and when the temporary cannot be made.
    explicit TSaidaArquivo(const std::string& Caminho);
    // Without Concluir, the temporary file goes and the old file stays.
    ~TSaidaArquivo();
    TSaidaArquivo(const TSaidaArquivo&) = delete;
    TSaidaArquivo& operator=(const TSaidaArquivo&) = delete;

    std::ostream& Fluxo() { return FFluxo; }

    // Puts what was written in place of the old file (the old file's permissions kept), synced to the disk with its
    // folder. When a write had failed before (reported where it failed), raises Exception whose message tells only
    // what became of the old file and of the receipts written. A failure of its own raises Exception naming the
    // output and the reason, with the same account.
    void Concluir();

    // The temporary file being written; empty when the output is written directly.
    const std::string& Temporario() const { return FTemporario; }

private:
    // Keeps what was written when it cannot replace the old file, and says so: the text of Concluir's Exception.
    std::string GuardarIncompleto();

    std::string FCaminho;  // as the user gave it, for messages
    std::string FDestino;  // the file the temporary replaces: links followed, so a link keeps pointing at it
    std::string FTemporario;
    bool FExistia = false;  // a file was there before: it is what a failed run must leave alone
    int FBloqueio = -1;     // held open and locked while the run lives: what tells a live temporary from a stale one
    std::ofstream FArquivo;
    TFluxoSaida FFluxo{FArquivo.rdbuf()};  // what is written goes through it, so a failed write keeps its reason
};

// Removes the temporaries that runs writing to Destino left when they were killed: those whose process is gone
// and whose lock nobody holds. Failures to remove are ignored; they are retried by the next run.
void RemoverTemporariosAbandonados(const std::string& Destino);
