// The connection a PostgreSQL database and its data sets share, the running of one statement with its values
// bound, and the reading of result values as the runtime's Variant, typed as on SQLite.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/TParams.h"
#include "platform/Variant.h"
#include "refhost/dados/AntecipacaoPostgres.h"
#include "refhost/dados/ConexaoPostgres.h"

struct TSessaoPostgres {
    TConexaoPG Conexao;
    std::string Servidor;     // as messages name it (NomeServidor)
    std::string TempoLimite;  // the statement_timeout in force, for the message of a cancelled query
    int Cursores = 0;         // cursors named so far; each data set takes the next name
    std::map<std::string, std::string> Preparados;  // the statement's name on the server by its text
    std::map<std::string, bool> Repetiveis;         // what Repetivel found, by the statement's text
    TAntecipacaoPG Antecipacao;                     // the lookups of the contracts to come, fetched ahead
};

// The list's value for each name (compared without case); a name the list lacks, or every one when Params is
// null, is NULL. Integers in decimal, reals with every digit they need to read back the same.
TValoresPG ValoresDosParametros(const std::vector<std::string>& Nomes, const TParams* Params);

// A value in the text form it is bound in: integers in decimal, reals with every digit they need to read back the
// same; nullopt for null.
std::optional<std::string> TextoDoValorPG(const Variant& Valor);

// Runs one statement with its values bound (never pasted) and gives its result; raises with the message of
// MensagemErroPG for anything but a command done or rows returned.
TResultadoPG ExecutarPG(TSessaoPostgres& Sessao, const std::string& Texto, const TValoresPG& Valores,
                        const std::string& Descricao);

// The same through a statement prepared on the server the first time the text runs, so that a lookup of every
// contract is parsed and planned once.
TResultadoPG ExecutarPreparadoPG(TSessaoPostgres& Sessao, const std::string& Texto, const TValoresPG& Valores,
                                 const std::string& Descricao);

// What went wrong, in Portuguese, naming Descricao ("na consulta 'X'") and, when the connection was lost, the
// server: a dropped connection, a query cancelled by statement_timeout, the server shutting down, or the
// server's own message.
std::string MensagemErroPG(const TSessaoPostgres& Sessao, const PGresult* Resultado, const std::string& Descricao);

// How a column's values read: integer types as integers, floating and numeric ones as doubles, booleans as 1 or
// 0, everything else (text, date in ISO form) as text.
enum class TTipoColunaPG { Inteiro, Real, Logico, Texto };
TTipoColunaPG TipoColunaPG(Oid Tipo);

// The value at that row and column, written over Destino (a text keeps its storage). Raises naming Descricao
// for a number the server sent that does not read as one.
void LerValorPG(const PGresult* Resultado, int Linha, int Coluna, TTipoColunaPG Tipo, Variant& Destino,
                const std::string& Descricao);
// Every column of that row, a type each, appended packed to Bytes (LinhasEmpacotadas.h), with no Variant between.
// Raises as LerValorPG does.
void EmpacotarLinhaPG(const PGresult* Resultado, int Linha, const std::vector<TTipoColunaPG>& Tipos, std::string& Bytes,
                      const std::string& Descricao);
