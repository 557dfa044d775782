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
// The statements fetched ahead run inside a savepoint: should one fail (a guess the plug-in would never have
// asked for, a time limit), the savepoint is undone, the run's transaction and snapshot go on, and the calls are
// answered by running their statement as before, which fails or not exactly as it would have.
//
// NRW_ANTECIPAR=0 in the environment turns it off (to compare a run with and without it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/dados/ConexaoPostgres.h"

struct TSessaoPostgres;

// What fetching ahead did so far in a run, for tests and benchmarks.
struct TContagemAntecipacao {
    std::int64_t Enviadas = 0;     // statements run ahead
    std::int64_t Respondidas = 0;  // calls answered from them
    std::int64_t Recusadas = 0;    // lookup texts found unsafe to run ahead
    std::int64_t Falhas = 0;       // batches whose statements failed and were undone
};

class TAntecipacaoPG {
public:
    TAntecipacaoPG();
    TAntecipacaoPG(const TAntecipacaoPG&) = delete;
    TAntecipacaoPG& operator=(const TAntecipacaoPG&) = delete;

    // A batch of a query read in batches arrived in Lote. The first such data set with both CodigoEmpresa and
    // CodigoFuncContr among its columns is the main query: its contracts' lookups are fetched ahead.
    // REQUIRES: the connection idle (no result pending).
    void LoteLido(TSessaoPostgres& Sessao, const TDataSet& Dados, const PGresult* Lote);
    // The data set goes away: nothing more is fetched for it.
    void Esquecer(const TDataSet& Dados) noexcept;

    // The result fetched ahead for this prepared statement and these values, a copy of it (the plug-in may ask
    // again, once per copy printed); null when none was.
    TResultadoPG Resposta(const std::string& Texto, const TValoresPG& Valores);
    // A prepared statement was run directly with these values: learns from it, and fetches ahead for the rest of
    // the batch when that taught something new.
    void Observar(TSessaoPostgres& Sessao, const std::string& Texto, const TValoresPG& Valores);

    const TContagemAntecipacao& Contagem() const { return FContagem; }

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

    bool Seguro(TSessaoPostgres& Sessao, const std::string& Texto);
    bool ContratoAtual(TContrato& Atual) const;
    TValoresPG Valores(const TModelo& Modelo, const TContrato& Contrato) const;
    // Sends every live model's statement for the batch's contracts not yet answered, and keeps the results.
    void Antecipar(TSessaoPostgres& Sessao, const std::vector<std::string>& Modelos);

    bool FLigada;
    const TDataSet* FPrincipal = nullptr;
    int FColunaEmpresa = -1;
    int FColunaContrato = -1;
    std::int64_t FLote = 0;               // batches of the main query so far
    std::vector<TContrato> FContratos;    // of the last batch, each once, in order
    std::unordered_map<std::string, TModelo> FModelos;  // by the statement's text
    std::unordered_map<std::string, bool> FSeguros;     // the catalog's verdict, by the statement's text
    std::unordered_map<std::string, TGuardado> FGuardados;  // by the statement's text and values
    TContagemAntecipacao FContagem;
};
