// The lookups of the contracts to come, fetched ahead. Each contract of a print run costs the plug-in's lookups
// (the mother's name, the pension) a round trip to the server apiece; the main query's batch tells the contracts
// that follow, so their lookups are sent to the server together (libpq's pipeline mode) as soon as the batch
// arrives, and the plug-in's calls are answered from what came back.
//
// What is fetched is learnt from the calls themselves: a prepared lookup run directly whose values are, one by
// one, the current contract's CodigoEmpresa, its CodigoFuncContr or the same value on every call becomes a model,
// and each contract of a batch gets the model's statement with its own codes in those places. An answer is given
// only for the very statement and values asked (the same prepared statement, in the same snapshot), so a wrong
// guess costs a statement the server runs for nothing, never a different answer. A lookup whose text calls a
// volatile function, names a view, a foreign table or a table with row security, or uses a type or operator
// whose function is volatile, could answer differently when run earlier: it is never fetched ahead. Nor is a
// model whose answers go mostly unused (a lookup only some contracts ask for).
//
// A lookup whose parameters are plain scalars goes ahead as one statement per batch: its text joined laterally
// to the lists of the batch's values (ConjuntoPostgres.h), its answer split back into each contract's. An
// answer of several rows is kept only when the lookup ends in an ORDER BY, whose order holds however the server
// plans the statement (rows it leaves tied have no order in either form); without one, such an answer is left
// to the call's own statement.
//
// The statements fetched ahead run inside a savepoint: should one fail (a guess the plug-in would never have
// asked for, a time limit), the savepoint is undone, the run's transaction and snapshot go on, and the calls are
// answered by running their statement as before, which fails or not exactly as it would have.
//
// NRW_ANTECIPAR=0 in the environment turns it off (to compare a run with and without it).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/dados/ConexaoPostgres.h"

struct TSessaoPostgres;

// What fetching ahead did so far in a run, for tests and benchmarks.
struct TContagemAntecipacao {
    std::int64_t Enviadas = 0;     // lookups run ahead, each contract's once
    std::int64_t Conjuntos = 0;    // statements that ran a batch's lookups of one text together
    std::int64_t Respondidas = 0;  // calls answered from them
    std::int64_t Recusadas = 0;    // lookup texts found unsafe to run ahead
    std::int64_t Falhas = 0;       // batches whose statements failed and were undone
    std::int64_t Lotes = 0;        // batches of the main query fetched ahead and read
};

class TAntecipacaoPG {
public:
    TAntecipacaoPG();
    TAntecipacaoPG(const TAntecipacaoPG&) = delete;
    TAntecipacaoPG& operator=(const TAntecipacaoPG&) = delete;

    // A batch of a query read in batches arrived in Lote. The first such data set with both CodigoEmpresa and
    // CodigoFuncContr among its columns is the main query: its contracts' lookups are sent to the server, and
    // ProximoLote (the statement that fetches its next batch; empty for none) after them, to be read when asked.
    void LoteLido(TSessaoPostgres& Sessao, const TDataSet& Dados, const PGresult* Lote, const std::string& ProximoLote);
    // The same for a main query read elsewhere, which Dados presents: Contratos are those of its next rows, in
    // order, as CodigoEmpresa and CodigoFuncContr (a worker of a parallel print is handed its rows).
    void ContratosAdiante(TSessaoPostgres& Sessao, const TDataSet& Dados,
                          const std::vector<std::pair<Variant, Variant>>& Contratos);
    // The batch that LoteLido's ProximoLote fetched for the data set; null when none was, or it failed (the
    // statement is then to be run again, as it would have been).
    TResultadoPG LoteAntecipado(TSessaoPostgres& Sessao, const TDataSet& Dados);
    // Drops the data set's batch fetched ahead: its cursor starts again or moves.
    void Descartar(TSessaoPostgres& Sessao, const TDataSet& Dados);
    // The data set goes away: nothing more is fetched for it.
    void Esquecer(TSessaoPostgres& Sessao, const TDataSet& Dados);

    // The result fetched ahead for this prepared statement and these values, a copy of it (the plug-in may ask
    // again, once per copy printed); null when none was.
    TResultadoPG Resposta(TSessaoPostgres& Sessao, const std::string& Texto, const TValoresPG& Valores);
    // A prepared statement was run directly with these values: learns from it, and fetches ahead for the rest of
    // the batch when that taught something new.
    void Observar(TSessaoPostgres& Sessao, const std::string& Texto, const TValoresPG& Valores);
    // Reads every result still on its way and leaves the connection as it was, the savepoint undone if a
    // statement failed. Every other use of the connection calls it first.
    void Concluir(TSessaoPostgres& Sessao);

    const TContagemAntecipacao& Contagem() const { return FContagem; }
    // Off with NRW_ANTECIPAR=0: then the main query is also read and counted as it always was.
    bool Ligada() const { return FLigada; }

private:
    // Where a parameter's value comes from, as far as the calls seen so far allow.
    struct TOrigem {
        bool Empresa = false;
        bool Contrato = false;
        bool Constante = false;
        std::optional<std::string> Valor;  // the constant's
    };
    struct TModelo {
        std::vector<TOrigem> Origens;
        bool Vivo = true;
        std::int64_t Enviadas = 0;
        std::int64_t Usadas = 0;
        bool ConjuntoVisto = false;  // whether the set form was looked for
        std::string Conjunto;        // the prepared statement of the set form; empty for one statement a contract
        bool VariasLinhas = false;   // the lookup orders its rows: answers of several rows are kept
    };
    struct TContrato {
        std::optional<std::string> Empresa;
        std::optional<std::string> Contrato;
    };
    struct TGuardado {
        TResultadoPG Resultado;
        std::int64_t Lote = 0;  // the batch it was fetched for
        std::string Modelo;     // the statement's text
        bool Usado = false;
    };

    bool ContratoAtual(TContrato& Atual) const;
    // A batch of the main query Dados begins: false when Dados is not the main query. The lookups of the batch
    // before it are kept, those of older ones dropped.
    bool ComecarLote(TSessaoPostgres& Sessao, const TDataSet& Dados);
    // Sends the live models' statements for the batch's contracts (FContratos), then ProximoLote.
    void AnteciparLote(TSessaoPostgres& Sessao, const std::string& ProximoLote);
    static TValoresPG ValoresDoContrato(const TModelo& Modelo, const TContrato& Contrato);
    // Prepares the model's set form, when it has one, the first time it is sent ahead.
    void PrepararConjunto(TSessaoPostgres& Sessao, const std::string& Texto, TModelo& Modelo);
    // Keeps the answers of a set-form statement, each under its contract's key.
    void GuardarConjunto(TSessaoPostgres& Sessao, const PGresult* Resultado, const std::vector<std::string>& Chaves,
                         const std::string& Modelo);
    struct TPedido {
        std::string Chave;
        std::string Modelo;
        const std::string* Nome;  // of the prepared statement
        TValoresPG Valores;
    };
    // Every live model's request for each of the batch's contracts not yet answered nor on its way, a model's
    // requests together in the order of the contracts.
    std::vector<TPedido> PedidosDoLote(TSessaoPostgres& Sessao, const std::vector<std::string>& Modelos);
    // Sends the requests [Inicio, Fim), all of Modelo, as its set-form statement; false when the send failed.
    bool EnviarConjunto(PGconn* Conexao, TModelo& Modelo, std::vector<TPedido>& Pedidos, std::size_t Inicio,
                        std::size_t Fim);
    // Sends every live model's statement for the batch's contracts not yet answered, then ProximoLote.
    void Antecipar(TSessaoPostgres& Sessao, const std::vector<std::string>& Modelos,
                   const std::string& ProximoLote = "");
    // Reads the next statement's result; false when the connection failed.
    bool LerUnidade(TSessaoPostgres& Sessao);

    // What is on its way, in the order it was sent.
    enum class TUnidade { Savepoint, Consulta, Conjunto, Lote, Liberacao };
    struct TPendente {
        TUnidade Tipo;
        std::string Chave;                     // a lookup's
        std::string Modelo;                    // a lookup's statement text
        std::vector<std::string> Chaves = {};  // a set-form statement's, in the order of its lists
    };

    bool FLigada;
    const TDataSet* FPrincipal = nullptr;
    int FColunaEmpresa = -1;
    int FColunaContrato = -1;
    std::int64_t FLote = 0;                                 // batches of the main query so far
    std::vector<TContrato> FContratos;                      // of the last batch, each once, in order
    std::unordered_map<std::string, TModelo> FModelos;      // by the statement's text
    std::unordered_map<std::string, TGuardado> FGuardados;  // by the statement's text and values
    std::deque<TPendente> FPendentes;
    std::unordered_set<std::string> FChavesPendentes;
    bool FPipeline = false;             // the connection in pipeline mode, not blocking on a send
    bool FSavepoint = false;            // the savepoint of the statements sent ahead stands
    bool FErro = false;                 // one of them failed
    const TDataSet* FLoteDe = nullptr;  // whose batch is fetched ahead
    bool FLoteNaFila = false;
    TResultadoPG FLoteAntecipado;
    TContagemAntecipacao FContagem;
};
