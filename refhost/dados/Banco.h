// The reference host's database, whatever engine keeps it: the stored queries of ConsultaSQL read as data sets,
// the single-value lookups of PegarValorCampo, the host's own queries. nrwhost and the payroll functions use only
// this; AbrirBanco picks the engine from what --banco names.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/TDataSet.h"
#include "platform/TParams.h"
#include "platform/Variant.h"

// What a stored query returns and asks for, as preparing it tells without running it.
struct TDescricaoConsulta {
    std::vector<std::string> Colunas;            // the result's column names, in order
    std::vector<std::string> Parametros;         // named parameters without their ':', '@' or '$', each once
    std::vector<std::string> ParametrosSemNome;  // "?" and "?N" parameters, as written ("?" + position for "?")
};

// How a data set's rows come from the engine. A main query of any size streams in batches, its memory flat; a
// lookup run once per contract is read whole at once, which on a server spares the round trips of a cursor.
// SQLite steps every statement as it goes, so it reads both the same way.
enum class TLeitura { EmLotes, DeUmaVez };

// The rows of a small result as values, each with the result's columns in order.
using TLinhasLidas = std::vector<std::vector<Variant>>;

// Every failure raises Exception with a message, in Portuguese, that names the database (the file, or the server
// by host, port and database, never a password), the stored query or the statement concerned.
class TBanco {
public:
    virtual ~TBanco();

    // The file the database is, for an engine that keeps it in one; empty for a server.
    virtual std::string ArquivoDoBanco() const = 0;
    // How messages name the database after "O banco de dados ": "'folha.db'", "do servidor PostgreSQL em
    // HOST:PORTA, banco 'folha'".
    virtual std::string NomeBanco() const = 0;

    // The SQL text of a stored query of ConsultaSQL. Raises when there is no ConsultaSQL table or no such query.
    virtual std::string TextoConsulta(const std::string& Nome) = 0;
    // Prepares a stored query without running it, to report a broken one before printing starts.
    virtual void VerificarConsulta(const std::string& Nome) = 0;
    // Prepares a stored query without running it and tells its result columns and parameters. Raises as
    // TextoConsulta does, and when the text does not prepare (naming the query).
    virtual TDescricaoConsulta DescreverConsulta(const std::string& Nome) = 0;
    // The column names of a table or view (its name compared as the engine compares unquoted names), in order;
    // empty when there is none of that name.
    virtual std::vector<std::string> ColunasDaTabela(const std::string& Tabela) = 0;

    // Runs a stored query with the list's values bound by name as SQL named parameters (":pCodigoEmpresa"); a
    // parameter of the query that the list lacks is bound as null. The data set stands on its first row, tells
    // its record count, steps one row back, and is owned by the caller.
    virtual std::unique_ptr<TDataSet> AbrirConsulta(const std::string& Nome, const TParams* Params,
                                                    TLeitura Leitura = TLeitura::EmLotes) = 0;
    // Runs an SQL text of the host's own (never one made of user input) the way a stored query runs. Descricao
    // names it in messages; empty, the messages quote the text.
    virtual std::unique_ptr<TDataSet> AbrirSQL(const std::string& Texto, const TParams* Params,
                                               const std::string& Descricao = "",
                                               TLeitura Leitura = TLeitura::EmLotes) = 0;
    // Runs the same data set again with the list's current values; it stands on its first row afterwards.
    // Raises for a data set that this database did not open.
    virtual void ReexecutarConsulta(TDataSet& DataSet, const TParams* Params) = 0;
    // Runs an SQL text of the host's own with the list's values bound as AbrirSQL binds them, and gives its rows.
    // For the host's small lookups of one contract: no data set, no cursor, no count, the whole result in memory.
    // Descricao names it in messages as AbrirSQL's does.
    virtual TLinhasLidas LerLinhas(const std::string& Texto, const TParams* Params, const std::string& Descricao) = 0;

    // What the user should be warned of before the run prints, one text each: on a server, a connection whose
    // role could change what the run reads. Asked once the main query is open; none by default.
    virtual std::vector<std::string> AvisosDeAcesso() { return {}; }

    // The value of "SELECT Expressao FROM Tabela WHERE Condicao" (without WHERE for a blank condition): null when
    // no row meets it. Raises before anything runs for a table that is not a plain identifier (EhIdentificador) or
    // a blank expression; the whole text must be one statement that only reads.
    Variant ValorCampo(const std::string& Tabela, const std::string& Expressao, const std::string& Condicao);

    // For a main query read elsewhere and presented by Principal, a data set this session did not open (a worker of
    // a parallel print is handed its rows): the contracts, as CodigoEmpresa and CodigoFuncContr, of the rows
    // Principal presents next, in order. An engine that fetches the plug-in's lookups ahead fetches them for these,
    // as it does for a batch of a main query of its own. Principal must stay alive until PrincipalEncerrado.
    // Nothing by default.
    virtual void ContratosAdiante(const TDataSet& Principal, const std::vector<std::pair<Variant, Variant>>& Contratos);
    // Principal goes away: nothing more is fetched for it.
    virtual void PrincipalEncerrado(const TDataSet& Principal);

    // A second session on the same database, for a worker of the same run, in a read-only transaction of its own
    // that reads what this one reads (see each engine for how far that holds). Raises as opening does.
    virtual std::unique_ptr<TBanco> AbrirOutraSessao() = 0;

protected:
    // Runs the text ValorCampo built and gives the first column of its first row, null when there is none.
    // Descricao names the lookup in messages: "em PegarValorCampo (SELECT ...)". The engine may turn the numbers
    // written into the text into parameters, as long as what the statement returns stays the same.
    virtual Variant LerValorCampo(const std::string& Texto, const std::string& Descricao) = 0;
};

// Opens what --banco names for a print run: a PostgreSQL connection (postgresql://..., service=..., see
// EhConexaoPostgres) or else a SQLite file. Either way every read of the run sees one snapshot: the database is
// read in one read-only transaction that lasts as long as the object.
std::unique_ptr<TBanco> AbrirBanco(const std::string& Banco);
