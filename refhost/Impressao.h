// Printing: the module run over the main query into a writer, and the run closed however it ends, so that what
// was written reads whole and says how the run ended. The command line and the clerk's page both print through
// RodarModulo; ImprimirPreparada is the command line's run around it (its output, writer, bar and Ctrl-C).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/BarraProgresso.h"
#include "refhost/Modulo.h"
#include "refhost/Preparacao.h"
#include "refhost/Relato.h"
#include "refhost/dados/Banco.h"
#include "refhost/escrita/Escritor.h"
#include "refhost/escrita/ResumoImpressao.h"

// One run of the module; the caller owns what it refers to, and has installed the data and payroll functions.
struct TRodada {
    const TModulo& Modulo;
    std::unique_ptr<TDataSet> Dados;  // the main query, open; the run's report takes it
    const std::map<std::string, std::string>& Parametros;
    const std::string& Consulta;  // the main query's name and description, for the text of a run that selects nothing
    const TDescricaoConsulta& Principal;
    TEscritor& Escritor;
    TResumoImpressao& Resumo;
    TBarraProgresso* Barra = nullptr;  // nullptr: no bar is drawn
    std::function<bool()> PedidoParar;
    // The host's own warnings, told before the module's; asked for as the run starts.
    std::function<std::vector<std::string>()> AvisosDoHost;
    // What makes the output whole once the writer has closed (flushing it, a PDF remade whole).
    std::function<void()> Entregar;
    // When set, a query with rows is printed by this instead of the module on this thread (--paralelo's workers):
    // it raises the run's first failure and says whether the run was cancelled; the closing stays RodarModulo's.
    std::function<bool(TDataSet& Principal)> Repartir;
};

struct TFimRodada {
    std::optional<std::string> Falha;  // the first failure: of the module, of the writer's closing or of Entregar
    bool Cancelado = false;
};

// Runs the module and closes the writer: Concluido, Falhou or Cancelado, then Entregar. A failure of the closing
// after a failed run is not told over the first one.
TFimRodada RodarModulo(TRodada Rodada);

// What --paralelo's workers are handed of the run ImprimirPreparada set up; the run owns all of it.
struct TSaidaRepartida {
    const TImpressaoPreparada& Pedido;
    TDataSet& Principal;  // the main query as the coordinator opened and counted it
    TEscritor& Escritor;
    TResumoImpressao& Resumo;
    std::ostream& Saida;  // the run's output itself, not a PDF gathered to be remade
    const std::string& Destino;
    bool PorContrato;        // --saida-pasta: the writer makes a file per contract
    TBarraProgresso* Barra;  // nullptr: no bar is drawn
};

// Printing split over workers, given by the program that has them (nrwhost's --paralelo).
class TRepartidor {
public:
    virtual ~TRepartidor() = default;
    // The writer of the one output when the workers make it (a pdf joined from theirs); nullptr: the format's.
    virtual std::unique_ptr<TEscritor> CriarEscritor(const TImpressaoPreparada& Pedido, std::ostream& Saida,
                                                     const std::string& Destino) = 0;
    // Prints a query with rows; raises the first failure in contract order, returns whether the run was cancelled.
    virtual bool Imprimir(const TSaidaRepartida& Saida) = 0;
};

// The command line's run of a prepared request: the access warnings on stderr, the writer of the format (one file
// per contract with --saida-pasta), the bar on a terminal, Ctrl-C, the PDFs' processing and the output file put in
// place. The run takes the request's main query. Raises Exception, before anything is written, when the writer
// cannot be made.
// With a Repartidor, a query with rows is printed by its workers.
TDesfecho ImprimirPreparada(TImpressaoPreparada& Pedido, TRepartidor* Repartidor = nullptr);
