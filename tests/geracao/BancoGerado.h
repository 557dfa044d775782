// Writing generated SQLite databases of the host's contract, shared by the benchmark's generator of large databases
// and the differential check's generator of small random ones: a database started from the sample script without
// its people, prepared inserts, and a small seeded random generator, so that the same seed gives the same file.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class TErroGeracao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws TErroGeracao naming Onde and SQLite's message when Codigo is not a success.
void Exigir(sqlite3* Banco, int Codigo, const char* Onde);
// Runs every statement of Sql; throws TErroGeracao with SQLite's message on the first failure.
void Executar(sqlite3* Banco, const std::string& Sql);
std::string LerArquivo(const std::string& Caminho);
// The SQL text of the stored query Nome (table ConsultaSQL); throws TErroGeracao when there is none.
std::string ConsultaGuardada(sqlite3* Banco, const std::string& Nome);

struct TFecharBanco {
    void operator()(sqlite3* Banco) const { sqlite3_close(Banco); }
};
using TBancoGerado = std::unique_ptr<sqlite3, TFecharBanco>;

// Creates Caminho (which must not exist), opens a transaction and runs the sample script Script in it, then takes
// the sample's companies, contracts, dependants, terminations, events, pensions and leaves out again: what is left
// is the schema, the event catalogue and the stored queries, from a single source. The caller fills the tables and
// commits; a file written once and thrown away on failure keeps no journal.
TBancoGerado CriarBancoDoExemplo(const std::string& Caminho, const std::string& Script);

// A prepared insert, bound column by column and stepped once per row.
class TInsercao {
public:
    TInsercao(sqlite3* Banco, const char* Sql);
    ~TInsercao();
    TInsercao(const TInsercao&) = delete;
    TInsercao& operator=(const TInsercao&) = delete;

    TInsercao& Int(std::int64_t Valor);
    TInsercao& Real(double Valor);
    TInsercao& Nulo();
    TInsercao& Texto(const std::string& Valor);
    void Inserir();

private:
    TInsercao& Ligar(int Codigo);

    sqlite3* FBanco;
    sqlite3_stmt* FComando = nullptr;
    int FColuna = 0;
};

// A small deterministic generator (SplitMix64): the same seed always gives the same sequence, on every build.
class TSorteio {
public:
    explicit TSorteio(std::uint64_t Semente) : FEstado(Semente) {}
    std::uint64_t Proximo();
    int Entre(int Menor, int Maior);
    bool Chance(int PorMil) { return Entre(0, 999) < PorMil; }

private:
    std::uint64_t FEstado;
};

// An ISO date text, YYYY-MM-DD.
std::string Data(int Ano, int Mes, int Dia);
