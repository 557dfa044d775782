// What every use of libpq in the reference host shares: the connection and result handles as owned values, and
// the connection texts that --banco takes, inspected without ever letting a password show.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <libpq-fe.h>

struct TFecharConexaoPG {
    void operator()(PGconn* Conexao) const noexcept { PQfinish(Conexao); }
};
using TConexaoPG = std::unique_ptr<PGconn, TFecharConexaoPG>;

struct TLiberarResultadoPG {
    void operator()(PGresult* Resultado) const noexcept { PQclear(Resultado); }
};
using TResultadoPG = std::unique_ptr<PGresult, TLiberarResultadoPG>;

// The values of $1, $2... in libpq's text form; nullopt binds NULL.
using TValoresPG = std::vector<std::optional<std::string>>;

// Whether --banco names a PostgreSQL server rather than a SQLite file: a URI (postgresql://, postgres://) or
// libpq's "chave=valor" form whose first key is one libpq knows (service=folha, host=... dbname=...); also any text
// that writes a password as libpq would read one, so that it is refused without being quoted as a file's name.
bool EhConexaoPostgres(const std::string& Banco);

// Raises, without quoting the text, when the connection text carries a password (password=..., or
// user:password@ in a URI), saying where passwords go instead; and when libpq cannot read the text at all.
// libpq's own reason for a text it cannot read is never repeated, as it quotes the text; ours names no value. A
// dbname that is itself a connection text is refused: libpq would not read it again but name it as the database.
void RecusarSenhaNaConexao(const std::string& Conexao);

// Raises when the database libpq settled on (from --banco, PGDATABASE or a service file) is a connection text
// taken as a name: it would show, password and all, wherever the database is named.
void RecusarBancoQueEConexao(const PGconn* Conexao);

// Texto with the password the connection used (from PGPASSWORD, ~/.pgpass...) blotted out, for libpq's and the
// server's messages, which are shown in part.
std::string SemSenha(std::string Texto, const PGconn* Conexao);

// How messages name a server: host (or socket folder), port and database, as libpq resolved them, never the
// password nor the rest of the connection text, without an article for the sentence to add:
// "servidor PostgreSQL em /run/postgresql:5432, banco 'folha'".
std::string NomeServidor(const PGconn* Conexao);
