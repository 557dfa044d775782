#include "refhost/DataSetSQLite.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <utility>

#include "platform/Formatacao.h"
#include "platform/TObject.h"
#include "refhost/TextoSQL.h"

TDataSetSQLite::TDataSetSQLite(const std::shared_ptr<TCacheComandos>& Cache, std::string Texto, std::string Descricao,
                               const TParams* Params)
    : TDataSetCursor(std::move(Descricao)), FCache(Cache), FComando(Cache->Emprestar(Texto, FDescricao))
{
    // The statement as SQLite read it, up to its ';': a note after it would end up inside the count's parentheses.
    if (const char* Proprio = sqlite3_sql(FComando.get())) {
        Texto = Proprio;
    }
    // Without a final ORDER BY where the query has one: the count is the same, and SQLite then counts the joined
    // rows without reading their columns. The full text stays as the next try.
    FTextosContagem = TextosContagemSQLite(Texto);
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
    LigarParametros(FComando.get(), Params, FDescricao);
    PrepararContagem(Params);
    Posicionar(1);
}

void TDataSetSQLite::PrepararContagem(const TParams* Params)
{
    for (std::size_t I = 0; !FContagem && I < FTextosContagem.size(); ++I) {
        FContagem = FCache.lock()->TentarEmprestar(FTextosContagem[I]);
    }
    if (FContagem) {
        // Bound now, stepped when the count is first asked for: a caller that only asks IsEmpty pays nothing.
        sqlite3_reset(FContagem.get());
        LigarParametros(FContagem.get(), Params, FDescricao);
        FTotal.reset();
        return;
    }
    // A statement that cannot stand as a subquery (a PRAGMA, say) is counted by running it through once; it only
    // reads, so running it again is harmless.
    int Total = 0;
    while (AvancarComando(FComando.get(), FDescricao)) {
        if (Total == INT_MAX) {
            throw Exception("Erro " + FDescricao +
                            ": a consulta tem mais linhas do que um conjunto de dados comporta.");
        }
        ++Total;
    }
    sqlite3_reset(FComando.get());
    FTotal = Total;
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
    sqlite3_int64 Total = 0;
    if (AvancarComando(FContagem.get(), FDescricao)) {
        Total = sqlite3_column_int64(FContagem.get(), 0);
    }
    sqlite3_reset(FContagem.get());  // the bindings stay, for a later run's count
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

void TDataSetSQLite::LerLinha(std::vector<Variant>& Linha)
{
    for (std::size_t I = 0; I < Linha.size(); ++I) {
        LerColunaEm(FComando.get(), static_cast<int>(I), Linha[I]);
    }
}
