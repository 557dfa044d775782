// The one reading of the main query in a parallel print. On a thread of its own it reads the query through the
// coordinator's cursor, tells the contracts apart and hands each worker the rows of its shares, so that no worker
// reads, or steps over, the rows of the others'.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/dados/LeituraEmpacotada.h"
#include "refhost/paralelo/FilaLinhas.h"

// The contracts come in shares of ContratosPorTrecho in the query's order; share T belongs to worker
// T mod Trabalhadores. A worker's queue brings, in order, the rows of each of its shares, each share preceded by the
// last contract of the share before it (its warm-up, printed unseen so that the report parameters stand where a
// single run leaves them).
class TLeitorPrincipal {
public:
    // One contract's rows, as the plug-in tells contracts apart.
    struct TChave {
        int Empresa = 0;
        int Contrato = 0;
        std::string Complementar;
        bool operator==(const TChave&) const = default;
    };

    // Principal stands on its first row, and from now on only Ler moves it; it must outlive the reader. Raises
    // Exception, before anything is read, when the query lacks the columns that tell the contracts apart.
    // While Ler reads, Principal stands on no row (see TLeituraEmpacotada).
    TLeitorPrincipal(TDataSet& Principal, int Trabalhadores, int ContratosPorTrecho);
    ~TLeitorPrincipal();
    TLeitorPrincipal(const TLeitorPrincipal&) = delete;
    TLeitorPrincipal& operator=(const TLeitorPrincipal&) = delete;

    TFilaLinhas& FilaDe(int Trabalhador) { return *FFilas[static_cast<std::size_t>(Trabalhador)]; }

    // Reads the query to its end, or to its first failure, which every worker is told after the rows read before
    // it; returns early once the run stops (Parar). Raises nothing.
    void Ler();
    // The run is stopping: Ler returns at its next hand-over, and no worker waits for rows any more.
    void Parar();

private:
    void LerTudo();
    // Hands the share being read over to its worker; false once the run stopped.
    bool Entregar(int Trecho, TPorcaoLinhas Porcao);
    // What was read of the share before a failure, handed over.
    void EntregarAteAFalha();
    // The contract of the row just read, the last of FPorcao.
    TChave LerChave();

    class TColunasDaChave;

    TLeituraEmpacotada FLeitura;
    const int FTrabalhadores;
    const int FContratosPorTrecho;
    const std::unique_ptr<TColunasDaChave> FChave;
    std::vector<std::unique_ptr<TFilaLinhas>> FFilas;
    // The first row of each of the last shares read, as a warm-up, by share mod Trabalhadores: what follows the
    // share before.
    std::vector<TPorcaoLinhas> FPrimeiras;

    // The share being read: its rows so far, after its warm-up's (Aquecimento of them).
    int FTrecho = 0;
    TPorcaoLinhas FPorcao;
    std::size_t FAquecimento = 0;
};
