#include "refhost/DataSetSQLite.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/Formatacao.h"
#include "platform/TObject.h"
#include "platform/Texto.h"
#include "refhost/TextoSQL.h"

TDataSetSQLite::TDataSetSQLite(const std::shared_ptr<TCacheComandos>& Cache, std::string Texto, std::string Descricao,
                               const TParams* Params)
    : FCache(Cache), FDescricao(std::move(Descricao))
{
    FComando = Cache->Emprestar(Texto, FDescricao);
    // The statement as SQLite read it, up to its ';': a note after it would end up inside the count's parentheses.
    if (const char* Proprio = sqlite3_sql(FComando.get())) {
        Texto = Proprio;
    }
    // Without a final ORDER BY where the query has one: the count is the same, and SQLite then counts the joined
    // rows without reading their columns. The full text stays as the next try.
    FTextosContagem = TextosContagemSQLite(Texto);
    const int Colunas = sqlite3_column_count(FComando.get());
    FNomes.reserve(static_cast<std::size_t>(Colunas));
    for (int I = 0; I < Colunas; ++I) {
        const char* Nome = sqlite3_column_name(FComando.get(), I);
        FNomes.emplace_back(Nome != nullptr ? Nome : "");
    }
    FLida.resize(FNomes.size());
    FAnterior.resize(FNomes.size());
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
    FLidas = 0;
    FPosicao = 0;
    FTotal = 0;
    FEof = true;
    FFim = false;
    sqlite3_reset(FComando.get());
    LigarParametros(FComando.get(), Params, FDescricao);
    PrepararContagem(Params);
    Reposicionar(1);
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

bool TDataSetSQLite::LerProxima()
{
    if (FFim) {
        return false;
    }
    ExigirBancoAberto();
    if (!AvancarComando(FComando.get(), FDescricao)) {
        FFim = true;
        // The rows delivered are the truth should the count have been taken before the data changed.
        FTotal = FLidas;
        return false;
    }
    std::swap(FLida, FAnterior);  // the vectors keep their storage, so stepping allocates nothing new per row
    for (std::size_t I = 0; I < FLida.size(); ++I) {
        LerColunaEm(FComando.get(), static_cast<int>(I), FLida[I]);
    }
    ++FLidas;
    return true;
}

void TDataSetSQLite::Reposicionar(int Linha)
{
    ExigirBancoAberto();
    sqlite3_reset(FComando.get());  // the bindings stay
    FLidas = 0;
    FFim = false;
    while (FLidas < Linha && LerProxima()) {
    }
    FPosicao = FLidas;
    FEof = FLidas == 0;
}

void TDataSetSQLite::First()
{
    if (FLidas <= 2) {
        // Row 1 is the one read or the one kept before it.
        FPosicao = FLidas == 0 ? 0 : 1;
        FEof = FLidas == 0;
        return;
    }
    Reposicionar(1);
}

void TDataSetSQLite::Next()
{
    // Onto the newest row read, or one read now; failing that, past the end on the last row, which stays current.
    const bool Avancou = FLidas != 0 && (FPosicao < FLidas || LerProxima());
    if (Avancou) {
        FPosicao = FLidas;
    }
    FEof = !Avancou;
}

void TDataSetSQLite::Prior()
{
    if (FLidas == 0) {
        FEof = true;
        return;
    }
    if (FPosicao > 1) {
        if (FPosicao == FLidas) {
            --FPosicao;
        } else {
            Reposicionar(FPosicao - 1);
        }
    }
    FEof = false;
}

const std::string& TDataSetSQLite::NomeCampo(int Indice) const
{
    ExigirCampo(Indice);
    return FNomes[static_cast<std::size_t>(Indice)];
}

int TDataSetSQLite::IndiceCampo(const std::string& Nome) const
{
    for (std::size_t I = 0; I < FNomes.size(); ++I) {
        if (IgualIgnorandoCaixa(FNomes[I], Nome)) {
            return static_cast<int>(I);
        }
    }
    return -1;
}

const Variant* TDataSetSQLite::ValorCampoEmprestado(int Indice) const
{
    ExigirCampo(Indice);
    if (FPosicao == 0) {
        return nullptr;  // no row: ValorCampo answers null
    }
    const TLinha& Linha = FPosicao == FLidas ? FLida : FAnterior;
    return &Linha[static_cast<std::size_t>(Indice)];
}

Variant TDataSetSQLite::ValorCampo(int Indice) const
{
    ExigirCampo(Indice);
    if (FPosicao == 0) {
        return Variant::Nulo();
    }
    const TLinha& Linha = FPosicao == FLidas ? FLida : FAnterior;
    return Linha[static_cast<std::size_t>(Indice)];
}
