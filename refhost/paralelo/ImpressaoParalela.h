// --paralelo N: one print request split over N worker threads by contract. The main query is read once, on a
// thread of its own, and each worker is handed the rows of its contracts; every worker has its own session on the
// database for the plug-in's lookups, reading the coordinator's snapshot, its own loaded module and its own host
// functions; the coordinator writes the workers' shares in contract order through the run's one writer, so the
// output is what a single run prints.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "platform/TDataSet.h"
#include "refhost/BarraProgresso.h"
#include "refhost/dados/Banco.h"
#include "refhost/escrita/Escritor.h"
#include "refhost/escrita/ResumoImpressao.h"
#include "refhost/leiaute/Formulario.h"
#include "refhost/paralelo/EscritorPdfEmPartes.h"

// What a parallel run needs of the one nrwhost prepared; the caller owns all of it.
struct TPedidoParalelo {
    TBanco& Banco;        // the coordinator's session, whose transaction stays open for the whole run
    TDataSet& Principal;  // the main query as the coordinator opened and counted it; the run reads it through
    const std::string& Consulta;
    const std::map<std::string, std::string>& Parametros;
    const std::string& Modulo;  // the module's file, loaded again by every worker
    int Trabalhadores;
    const TFormulario& Formulario;
    TEscritor& Escritor;
    // The writer when it joins the workers' PDFs; nullptr otherwise.
    TEscritorPdfEmPartes* Partes;
    // When the format's output is the same whoever writes it (jsonl, not a file per contract), workers write it
    // themselves; the bytes go to Saida.
    bool JsonlDireto;
    TResumoImpressao& Resumo;
    std::ostream& Saida;
    const std::string& Destino;
    TBarraProgresso* Barra;
};

struct TResultadoParalelo {
    std::optional<std::string> Falha;  // the first failure in contract order, as a single run would report it
    bool Cancelado = false;            // Ctrl-C (or SIGTERM, SIGHUP) stopped the run
};

// Prints every contract and leaves the closing to the caller, as Imprimir does. When this returns, every worker
// has ended. The shares written before a failure or a cancellation stay written.
TResultadoParalelo ImprimirEmParalelo(const TPedidoParalelo& Pedido);

// How many contracts a share holds: a worker prints a warm-up contract before each share, so this is large against
// one, and small enough that the workers take turns often. A share's PDF carries its own copy of the type and of
// the form's drawing, so PDF shares are larger.
constexpr int ContratosPorTrecho = 32;
constexpr int ContratosPorTrechoPdf = 128;
