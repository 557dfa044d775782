// Copies a database that gerar_banco wrote into an empty PostgreSQL database, for the benchmark of nrwhost on a
// server: the same tables (as exemplo.sql declares them, REAL read as double precision, which is what SQLite's
// REAL is), the same rows through COPY, the same indexes, then the planner's statistics.
//
//   copiar_para_postgres ARQ CONEXAO
#include <libpq-fe.h>
#include <sqlite3.h>

#include <iostream>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Lets unique_ptr close the connection on every way out of main once it is made.
struct TFecharPG {
    void operator()(PGconn* Conexao) const { PQfinish(Conexao); }
};

// Runs one statement and throws the server's message with the start of the statement if it fails.
// COPY_IN counts as success because CopiarTabela starts its COPY here; the rows must then be sent
// before any other command.
void Executar(PGconn* Conexao, const std::string& Sql)
{
    const std::unique_ptr<PGresult, void (*)(PGresult*)> Resultado(PQexec(Conexao, Sql.c_str()), PQclear);
    const ExecStatusType Estado = PQresultStatus(Resultado.get());
    if (Estado != PGRES_COMMAND_OK && Estado != PGRES_TUPLES_OK && Estado != PGRES_COPY_IN) {
        throw std::runtime_error(std::string(PQerrorMessage(Conexao)) + " em: " + Sql.substr(0, 200));
    }
}

// The "CREATE ..." texts of sqlite_master of that type, in the order they were made.
std::vector<std::pair<std::string, std::string>> Esquema(sqlite3* Banco, const char* Tipo)
{
    std::vector<std::pair<std::string, std::string>> Itens;
    sqlite3_stmt* Comando = nullptr;
    // Indexes that SQLite makes by itself for PRIMARY KEY and UNIQUE have a null sql. They are
    // left out, as PostgreSQL makes its own from the CREATE TABLE.
    sqlite3_prepare_v2(Banco,
                       "SELECT name, sql FROM sqlite_master WHERE type = ? AND sql IS NOT NULL"
                       " AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
                       -1, &Comando, nullptr);
    sqlite3_bind_text(Comando, 1, Tipo, -1, SQLITE_STATIC);
    while (sqlite3_step(Comando) == SQLITE_ROW) {
        // SQLite's text pointers last only until the next step, so the pair keeps copies.
        Itens.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(Comando, 0)),
                           reinterpret_cast<const char*>(sqlite3_column_text(Comando, 1)));
    }
    sqlite3_finalize(Comando);
    return Itens;
}

// Appends a value in COPY's text format, where a tab ends a column, a newline ends a row and a
// backslash starts an escape. A raw tab inside a name would split it into two columns; it goes out
// as a backslash and a t.
void Escapar(std::string& Linha, const unsigned char* Texto, int Bytes)
{
    for (int I = 0; I < Bytes; ++I) {
        const char C = static_cast<char>(Texto[I]);
        switch (C) {
        case '\\': Linha += "\\\\"; break;
        case '\t': Linha += "\\t"; break;
        case '\n': Linha += "\\n"; break;
        case '\r': Linha += "\\r"; break;
        default: Linha += C;
        }
    }
}

void CopiarTabela(sqlite3* Banco, PGconn* Conexao, const std::string& Tabela)
{
    // No column list is given: SELECT * yields the columns in the order of the same CREATE text
    // that made the target table.
    Executar(Conexao, "COPY " + Tabela + " FROM STDIN");
    sqlite3_stmt* Comando = nullptr;
    sqlite3_prepare_v2(Banco, ("SELECT * FROM " + Tabela).c_str(), -1, &Comando, nullptr);
    const int Colunas = sqlite3_column_count(Comando);
    std::string Bloco;
    while (sqlite3_step(Comando) == SQLITE_ROW) {
        for (int C = 0; C < Colunas; ++C) {
            if (C > 0) {
                Bloco += '\t';
            }
            if (sqlite3_column_type(Comando, C) == SQLITE_NULL) {
                // COPY's mark for null. It bypasses Escapar, which would double the backslash and
                // make it ordinary text; an empty string adds nothing and so stays distinct from
                // null.
                Bloco += "\\N";
            } else {
                // The text must be fetched before the byte count: this call converts numbers to
                // text, and the count is then that of the converted value.
                const unsigned char* Texto = sqlite3_column_text(Comando, C);
                Escapar(Bloco, Texto, sqlite3_column_bytes(Comando, C));
            }
        }
        Bloco += '\n';
        // Rows go out in blocks of just over 1 MiB (1048576 bytes), so memory does not grow with
        // the table.
        if (Bloco.size() > (1 << 20)) {
            PQputCopyData(Conexao, Bloco.data(), static_cast<int>(Bloco.size()));
            Bloco.clear();
        }
    }
    sqlite3_finalize(Comando);
    PQputCopyData(Conexao, Bloco.data(), static_cast<int>(Bloco.size()));
    if (PQputCopyEnd(Conexao, nullptr) != 1) {
        throw std::runtime_error(PQerrorMessage(Conexao));
    }
    // Ending the data only finishes the sending; whether the server accepted the rows is known
    // from this result.
    const std::unique_ptr<PGresult, void (*)(PGresult*)> Resultado(PQgetResult(Conexao), PQclear);
    if (PQresultStatus(Resultado.get()) != PGRES_COMMAND_OK) {
        throw std::runtime_error("COPY " + Tabela + ": " + PQerrorMessage(Conexao));
    }
    // libpq accepts the next command only after the results have been read down to null.
    while (PGresult* Resto = PQgetResult(Conexao)) {
        PQclear(Resto);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "uso: copiar_para_postgres ARQ CONEXAO\n";
        return 2;
    }
    sqlite3* Banco = nullptr;
    if (sqlite3_open_v2(argv[1], &Banco, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::cerr << "copiar_para_postgres: " << argv[1] << ": " << sqlite3_errmsg(Banco) << '\n';
        return 1;
    }
    // Even a failed attempt normally returns an object, hence the status check; it sits inside the
    // try so that the SQLite database is closed too.
    const std::unique_ptr<PGconn, TFecharPG> Conexao(PQconnectdb(argv[2]));
    try {
        if (PQstatus(Conexao.get()) != CONNECTION_OK) {
            throw std::runtime_error(PQerrorMessage(Conexao.get()));
        }
        // Matches REAL only as the type after an indented column name: "  Valor REAL NOT NULL"
        // becomes "  Valor DOUBLE PRECISION NOT NULL". PostgreSQL's own REAL has four bytes and
        // would round larger amounts.
        const std::regex Real(R"((^|\n)([ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+)REAL\b)");
        // One transaction holds tables, rows and indexes: after an error the connection closes
        // without COMMIT and the server discards them all.
        Executar(Conexao.get(), "BEGIN");
        for (const auto& [Nome, Sql] : Esquema(Banco, "table")) {
            Executar(Conexao.get(), std::regex_replace(Sql, Real, "$1$2DOUBLE PRECISION"));
            CopiarTabela(Banco, Conexao.get(), Nome);
        }
        // Indexes come after the rows, since building each once costs less than updating it at
        // every row.
        for (const auto& [Nome, Sql] : Esquema(Banco, "index")) {
            Executar(Conexao.get(), Sql);
        }
        Executar(Conexao.get(), "COMMIT");
        Executar(Conexao.get(), "ANALYZE");
    } catch (const std::exception& Erro) {
        std::cerr << "copiar_para_postgres: " << Erro.what() << '\n';
        sqlite3_close(Banco);
        return 1;
    }
    sqlite3_close(Banco);
    return 0;
}
