// What every use of libpq in the reference host shares: the connection and result handles as owned values, and
// the connection texts that --banco takes, inspected without ever letting a password show.
#pragma once

#include <memory>
#include <string>

#include <libpq-fe.h>

struct TFecharConexaoPG {
    void operator()(PGconn* Conexao) const noexcept { PQfinish(Conexao); }
};
using TConexaoPG = std::unique_ptr<PGconn, TFecharConexaoPG>;

struct TLiberarResultadoPG {
    void operator()(PGresult* Resultado) const noexcept { PQclear(Resultado); }
};
using TResultadoPG = std::unique_ptr<PGresult, TLiberarResultadoPG>;

// Whether --banco names a PostgreSQL server rather than a SQLite file: a URI (postgresql://, postgres://) or
// libpq's "chave=valor" form whose first key is one libpq knows (service=folha, host=... dbname=...).
bool EhConexaoPostgres(const std::string& Banco);

// Raises, without quoting the text, when the connection text carries a password (password=..., or
// user:password@ in a URI), saying where passwords go instead; and when libpq cannot read the text at all.
void RecusarSenhaNaConexao(const std::string& Conexao);

// How messages name a server: host (or socket folder), port and database, as libpq resolved them, never the
// password nor the rest of the connection text, without an article for the sentence to add:
// "servidor PostgreSQL em /run/postgresql:5432, banco 'folha'".
std::string NomeServidor(const PGconn* Conexao);
