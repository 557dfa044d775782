#include "refhost/dados/DataSetSQLite.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <utility>

#include "platform/Formatacao.h"
#include "platform/TObject.h"
#include "refhost/dados/TextoSQL.h"

TDataSetSQLite::TDataSetSQLite(const std::shared_ptr<TCacheComandos>& Cache, std::string Texto, std::string Descricao,
                               const TParams* Params)
    : TDataSetCursor(std::move(Descricao)), FCache(Cache), FComando(Cache->Emprestar(Texto, FDescricao))
{
    // The statement as SQLite read it, up to its ';': a note after it would end up inside the count's parentheses.
    const char* Proprio = sqlite3_sql(FComando.get());
    FTexto = Proprio != nullptr ? std::string(Proprio) : std::move(Texto);
    const int Colunas = sqlite3_column_count(FComando.get());
    std::vector<std::string> Nomes;
    Nomes.reserve(static_cast<std::size_t>(Colunas));
    for (int I = 0; I < Colunas; ++I) {
        const char* Nome = sqlite3_column_name(FComando.get(), I);
        Nomes.emplace_back(Nome != nullptr ? Nome : "");
    }
    DefinirColunas(std::move(Nomes));
    Executar(Params);
}

TDataSetSQLite::~TDataSetSQLite() = default;

bool TDataSetSQLite::PertenceA(const TCacheComandos& Cache) const { return FCache.lock().get() == &Cache; }

void TDataSetSQLite::ExigirBancoAberto() const
{
    if (FCache.expired()) {
        throw Exception("Erro " + FDescricao + ": o banco de dados já foi fechado.");
    }
}

void TDataSetSQLite::Executar(const TParams* Params)
{
    ExigirBancoAberto();
    // Should the run fail, the data set reads as empty rather than as rows of the earlier values.
    Esvaziar();
    FTotal = 0;
    FFim = false;
    sqlite3_reset(FComando.get());
    FValores = ValoresDosParametros(FComando.get(), Params, FDescricao);
    LigarValores(FComando.get(), FValores, FDescricao);
    FTotal.reset();
    Posicionar(1);
}

void TDataSetSQLite::PrepararContagem() const
{
    const std::shared_ptr<TCacheComandos> Cache = FCache.lock();
    // Without a final ORDER BY where the query has one: the count is the same, and SQLite then counts the joined
    // rows without reading their columns. The full text stays as the next try.
    for (const std::string& Texto : TextosContagemSQLite(FTexto)) {
        FContagem = Cache->TentarEmprestar(Texto);
        if (FContagem) {
            return;
        }
    }
    // A statement that cannot stand as a subquery (a PRAGMA, say) is counted by running it through; it only
    // reads, so running it again is harmless.
    FContagem = Cache->Emprestar(FTexto, FDescricao);
    FPercorrer = true;
}

int TDataSetSQLite::RecordCount() const
{
    if (!FTotal) {
        FTotal = Contar();
    }
    return *FTotal;
}

int TDataSetSQLite::Contar() const
{
    ExigirBancoAberto();
    if (!FContagem) {
        PrepararContagem();
    }
    sqlite3_stmt* Contagem = FContagem.get();
    // The count's text holds the query's parameters, though not always in the same places: each takes the value
    // its name had in the query's last run.
    std::vector<Variant> Valores(static_cast<std::size_t>(sqlite3_bind_parameter_count(Contagem)));
    for (std::size_t I = 0; I < Valores.size(); ++I) {
        const int Origem = sqlite3_bind_parameter_index(FComando.get(),
                                                        sqlite3_bind_parameter_name(Contagem, static_cast<int>(I) + 1));
        Valores[I] = Origem >= 1 ? FValores[static_cast<std::size_t>(Origem) - 1] : Variant::Nulo();
    }
    sqlite3_reset(Contagem);
    LigarValores(Contagem, Valores, FDescricao);
    sqlite3_int64 Total = 0;
    if (FPercorrer) {
        while (AvancarComando(Contagem, FDescricao)) {
            if (Total == INT_MAX) {
                sqlite3_reset(Contagem);
                throw Exception("Erro " + FDescricao +
                                ": a consulta tem mais linhas do que um conjunto de dados comporta.");
            }
            ++Total;
        }
    } else if (AvancarComando(Contagem, FDescricao)) {
        Total = sqlite3_column_int64(Contagem, 0);
    }
    sqlite3_reset(Contagem);
    if (Total > INT_MAX) {
        throw Exception("Erro " + FDescricao + ": a consulta tem " + IntToStr(Total) +
                        " linhas, mais do que um conjunto de dados comporta.");
    }
    return static_cast<int>(Total);
}

void TDataSetSQLite::Recomecar()
{
    ExigirBancoAberto();
    sqlite3_reset(FComando.get());  // the bindings stay
    FFim = false;
}

bool TDataSetSQLite::AvancarLinha()
{
    if (FFim) {
        return false;
    }
    ExigirBancoAberto();
    if (!AvancarComando(FComando.get(), FDescricao)) {
        FFim = true;
        // The rows delivered are the truth should the count have been taken before the data changed.
        FTotal = Lidas();
        return false;
    }
    return true;
}

void TDataSetSQLite::LerLinha(std::vector<Variant>& Linha) { LerLinhaEm(FComando.get(), Linha); }

void TDataSetSQLite::EmpacotarLinha(std::string& Bytes) { EmpacotarLinhaEm(FComando.get(), FieldCount(), Bytes); }
