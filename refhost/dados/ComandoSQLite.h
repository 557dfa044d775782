// Prepared SQLite statements held as owned values, and the binding and reading of their values as the runtime's
// Variant: the pieces every query of the reference host is made of.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/TParams.h"
#include "platform/Variant.h"

struct sqlite3;
struct sqlite3_stmt;

struct TFinalizarComando {
    void operator()(sqlite3_stmt* Comando) const noexcept;
};
// A prepared statement; finalised when the owner lets go of it.
using TComando = std::unique_ptr<sqlite3_stmt, TFinalizarComando>;

// The outcome of preparing a text: a statement, or why there is none. ErroDoSQLite tells SQLite's own reasons
// (syntax, unknown table) from ours (more than one statement, a statement that writes).
struct TPreparo {
    TComando Comando;
    std::string Erro;
    bool ErroDoSQLite = false;
};

// Prepares Texto as exactly one statement that only reads: nothing but blanks and comments may follow it (a ';'
// that ends it belongs to it), so a condition cannot smuggle in a second command. This host never writes through a query.
TPreparo PrepararComando(sqlite3* Conexao, const std::string& Texto);

// The message of a failed preparation, for the query that Descricao names ("na consulta 'X'").
std::string MensagemPreparo(const TPreparo& Preparo, const std::string& Descricao);

// The value every parameter of the statement takes from the list, in the statement's order (the first for ?1 or the
// first name): the list's parameter of that name (":Nome", "@Nome" or "$Nome" without its sign), compared without
// regard to case; null when the list lacks it, or for every one when Params is null.
// Raises, naming Descricao, for a parameter without a name ("?", "?1").
std::vector<Variant> ValoresDosParametros(sqlite3_stmt* Comando, const TParams* Params, const std::string& Descricao);

// Binds Valores[I] to the statement's parameter I + 1, and null to any beyond them. Values are always bound, never
// written into the SQL text. Raises, naming Descricao, when SQLite refuses one.
void LigarValores(sqlite3_stmt* Comando, const std::vector<Variant>& Valores, const std::string& Descricao);

// Both of the above: every named parameter bound to the list's value of that name.
void LigarParametros(sqlite3_stmt* Comando, const TParams* Params, const std::string& Descricao);

// The value of a column at the statement's current row: INTEGER as an integer, REAL as a double, TEXT (and a
// BLOB's bytes) as a text, NULL as null.
Variant LerColuna(sqlite3_stmt* Comando, int Coluna);
// The same for every column of the current row, written over the values Linha held, one a column: a text keeps its
// storage, so a row buffer read again and again does not allocate for every text.
void LerLinhaEm(sqlite3_stmt* Comando, std::vector<Variant>& Linha);
// The same for the first Colunas columns, appended packed to Bytes (LinhasEmpacotadas.h), with no Variant between.
void EmpacotarLinhaEm(sqlite3_stmt* Comando, int Colunas, std::string& Bytes);

// Steps the statement: true on a row, false when it is done; raises with SQLite's message otherwise, adding what
// it means for the database file when the failure is the file's (see ProblemaDoArquivo).
bool AvancarComando(sqlite3_stmt* Comando, const std::string& Descricao);

// What an SQLite result code says about the database file itself, naming it: damaged, locked by another program,
// unreadable. Empty for the failures that are the statement's (syntax, overflow, a missing table).
std::string ProblemaDoArquivo(int Codigo, const std::string& Arquivo);
