/*
 * Builds a SQLite database from a script and supplies what a caller needs to fill it: prepared
 * inserts, a seeded number sequence and date texts. The codes returned by prepare, bind and step
 * go through Exigir, which turns a failing one into TErroGeracao. CriarBancoDoExemplo returns with
 * its transaction still open, so rows written through TInsercao wait for the caller's commit.
 */
#include "tests/geracao/BancoGerado.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

void Exigir(sqlite3* Banco, int Codigo, const char* Onde)
{
    // sqlite3_step reports success as SQLITE_ROW or SQLITE_DONE, so one check can serve prepare,
    // bind and step.
    if (Codigo != SQLITE_OK && Codigo != SQLITE_DONE && Codigo != SQLITE_ROW) {
        throw TErroGeracao(std::string(Onde) + ": " + sqlite3_errmsg(Banco));
    }
}

void Executar(sqlite3* Banco, const std::string& Sql)
{
    char* Mensagem = nullptr;
    if (sqlite3_exec(Banco, Sql.c_str(), nullptr, nullptr, &Mensagem) != SQLITE_OK) {
        // The message is SQLite's memory: copy it before freeing it.
        const std::string Motivo = Mensagem != nullptr ? Mensagem : "?";
        sqlite3_free(Mensagem);
        throw TErroGeracao("ao executar SQL: " + Motivo);
    }
}

std::string LerArquivo(const std::string& Caminho)
{
    std::ifstream Arquivo(Caminho, std::ios::binary);
    if (!Arquivo) {
        throw TErroGeracao("não foi possível ler " + Caminho);
    }
    std::ostringstream Texto;
    Texto << Arquivo.rdbuf();
    return Texto.str();
}

std::string ConsultaGuardada(sqlite3* Banco, const std::string& Nome)
{
    sqlite3_stmt* Aberto = nullptr;
    Exigir(Banco, sqlite3_prepare_v2(Banco, "SELECT Texto FROM ConsultaSQL WHERE Nome = ?", -1, &Aberto, nullptr),
           "ConsultaSQL");
    // Finalizes the statement on every way out, the throws below included.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> Comando(Aberto, &sqlite3_finalize);
    Exigir(Banco, sqlite3_bind_text(Aberto, 1, Nome.data(), static_cast<int>(Nome.size()), SQLITE_TRANSIENT),
           "ConsultaSQL");
    const int Passo = sqlite3_step(Aberto);
    Exigir(Banco, Passo, "ConsultaSQL");
    if (Passo != SQLITE_ROW) {
        throw TErroGeracao("o script não tem a consulta " + Nome);
    }
    // The returned string copies the text before Comando finalizes the statement that owns it.
    return reinterpret_cast<const char*>(sqlite3_column_text(Aberto, 0));
}

TBancoGerado CriarBancoDoExemplo(const std::string& Caminho, const std::string& Script)
{
    // SQLITE_OPEN_CREATE opens an existing file as it is, and the script would then run on top of
    // its contents.
    if (std::filesystem::exists(Caminho)) {
        throw TErroGeracao(Caminho + " já existe");
    }
    sqlite3* Aberto = nullptr;
    const int Codigo = sqlite3_open_v2(Caminho.c_str(), &Aberto, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    TBancoGerado Banco(Aberto);  // sqlite3_open_v2 may hand back a handle even when it fails
    if (Codigo != SQLITE_OK) {
        throw TErroGeracao("não foi possível criar " + Caminho);
    }
    // These have to precede BEGIN, because SQLite does not change them inside a transaction.
    Executar(Banco.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    Executar(Banco.get(), "BEGIN");
    Executar(Banco.get(), LerArquivo(Script));
    Executar(Banco.get(),
             "DELETE FROM Empresa; DELETE FROM Contrato; DELETE FROM Dependente; DELETE FROM Rescisao;"
             " DELETE FROM EventoRescisao; DELETE FROM PensaoJud; DELETE FROM LicencaMaternidade");
    return Banco;
}

TInsercao::TInsercao(sqlite3* Banco, const char* Sql) : FBanco(Banco)
{
    Exigir(Banco, sqlite3_prepare_v2(Banco, Sql, -1, &FComando, nullptr), Sql);
}

TInsercao::~TInsercao() { sqlite3_finalize(FComando); }

// SQLite numbers parameters from 1, hence the increment before binding; values must come in the
// order of the statement's placeholders.
TInsercao& TInsercao::Int(std::int64_t Valor) { return Ligar(sqlite3_bind_int64(FComando, ++FColuna, Valor)); }

TInsercao& TInsercao::Real(double Valor) { return Ligar(sqlite3_bind_double(FComando, ++FColuna, Valor)); }

TInsercao& TInsercao::Nulo() { return Ligar(sqlite3_bind_null(FComando, ++FColuna)); }

TInsercao& TInsercao::Texto(const std::string& Valor)
{
    return Ligar(
        sqlite3_bind_text(FComando, ++FColuna, Valor.data(), static_cast<int>(Valor.size()), SQLITE_TRANSIENT));
}

void TInsercao::Inserir()
{
    Exigir(FBanco, sqlite3_step(FComando), "ao inserir");
    // A reset keeps the old bindings, so a trailing column left unbound in the next row would
    // repeat its last value.
    sqlite3_reset(FComando);
    FColuna = 0;
}

TInsercao& TInsercao::Ligar(int Codigo)
{
    Exigir(FBanco, Codigo, "ao ligar um valor");
    return *this;
}

std::uint64_t TSorteio::Proximo()
{
    std::uint64_t Z = (FEstado += 0x9E3779B97F4A7C15ULL);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
}

int TSorteio::Entre(int Menor, int Maior)
{
    // Both ends are included: Entre(0, 999) takes the remainder by 1000. Menor must not exceed
    // Maior.
    return Menor + static_cast<int>(Proximo() % static_cast<std::uint64_t>(Maior - Menor + 1));
}

std::string Data(int Ano, int Mes, int Dia)
{
    char Texto[16];
    std::snprintf(Texto, sizeof Texto, "%04d-%02d-%02d", Ano, Mes, Dia);
    return Texto;
}
