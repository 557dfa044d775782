#include "refhost/DataSetPostgres.h"

#include <charconv>
#include <climits>
#include <utility>

#include "platform/Formatacao.h"
#include "platform/TObject.h"
#include "refhost/TextoSQL.h"

TDataSetPostgres::TDataSetPostgres(const std::shared_ptr<TSessaoPostgres>& Sessao, TTextoPostgres Texto,
                                   std::string Descricao, const TParams* Params, TLeitura Leitura)
    : TDataSetCursor(std::move(Descricao)),
      FSessao(Sessao),
      FTexto(std::move(Texto)),
      FTextoContagem(TextoContagemPostgres(FTexto.Texto)),
      FCursor("nrw_cursor_" + std::to_string(++Sessao->Cursores)),
      FLeitura(Leitura)
{
    Executar(Params);
}

TDataSetPostgres::~TDataSetPostgres() { Fechar(); }

void TDataSetPostgres::Fechar() noexcept
{
    const auto Aberta = FSessao.lock();
    if (!FDeclarado || !Aberta || PQstatus(Aberta->Conexao.get()) != CONNECTION_OK) {
        return;
    }
    FDeclarado = false;
    // A cursor left open would only hold its memory on the server until the run's transaction ends.
    const TResultadoPG Resultado(PQexec(Aberta->Conexao.get(), ("CLOSE " + FCursor).c_str()));
}

bool TDataSetPostgres::PertenceA(const TSessaoPostgres& Sessao) const { return FSessao.lock().get() == &Sessao; }

TSessaoPostgres& TDataSetPostgres::Sessao() const
{
    const auto Sessao = FSessao.lock();
    if (!Sessao) {
        throw Exception("Erro " + FDescricao + ": o banco de dados já foi fechado.");
    }
    return *Sessao;  // the database that owns it outlives this use (see REQUIRES)
}

void TDataSetPostgres::Executar(const TParams* Params)
{
    FValores = ValoresDosParametros(FTexto.Nomes, Params);
    FTotal.reset();
    FConsultar = true;
    Posicionar(1);
}

void TDataSetPostgres::Recomecar()
{
    TSessaoPostgres& Atual = Sessao();
    FNoLote = 0;
    FFim = false;
    if (FLeitura == TLeitura::DeUmaVez) {
        // The whole result is at hand: going back reads it again from its start.
        if (FConsultar || !FLote) {
            FLote.reset();
            FLote = ExecutarPreparadoPG(Atual, FTexto.Texto, FValores, FDescricao);
            LerColunas();
            FTotal = PQntuples(FLote.get());
            FConsultar = false;
        }
        return;
    }
    FLote.reset();
    if (FDeclarado) {
        FDeclarado = false;
        ExecutarPG(Atual, "CLOSE " + FCursor, {}, FDescricao);
    }
    ExecutarPG(Atual, "DECLARE " + FCursor + " NO SCROLL CURSOR FOR " + FTexto.Texto, FValores, FDescricao);
    FDeclarado = true;
}

void TDataSetPostgres::Buscar()
{
    FLote = ExecutarPG(Sessao(), "FETCH FORWARD " + std::to_string(TamanhoLote) + " FROM " + FCursor, {}, FDescricao);
    FNoLote = 0;
    LerColunas();
}

void TDataSetPostgres::LerColunas()
{
    if (!FColunasLidas) {
        // A FETCH describes its columns even when it brings no row.
        const int Colunas = PQnfields(FLote.get());
        std::vector<std::string> Nomes;
        for (int I = 0; I < Colunas; ++I) {
            Nomes.emplace_back(PQfname(FLote.get(), I));
            FTipos.push_back(TipoColunaPG(PQftype(FLote.get(), I)));
        }
        DefinirColunas(std::move(Nomes));
        FColunasLidas = true;
    }
}

bool TDataSetPostgres::AvancarLinha()
{
    if (FFim) {
        return false;
    }
    if (!FLote || FNoLote >= PQntuples(FLote.get())) {
        // A batch shorter than asked for was the last one; a whole result has no other.
        if (FLeitura == TLeitura::DeUmaVez || (FLote && PQntuples(FLote.get()) < TamanhoLote)) {
            FFim = true;
        } else {
            Buscar();
        }
    }
    if (FFim || FNoLote >= PQntuples(FLote.get())) {
        FFim = true;
        FTotal = Lidas();
        return false;
    }
    return true;
}

void TDataSetPostgres::LerLinha(std::vector<Variant>& Linha)
{
    for (std::size_t I = 0; I < Linha.size(); ++I) {
        LerValorPG(FLote.get(), FNoLote, static_cast<int>(I), FTipos[I], Linha[I], FDescricao);
    }
    ++FNoLote;
}

int TDataSetPostgres::RecordCount() const
{
    if (!FTotal) {
        const TResultadoPG Resultado = ExecutarPG(Sessao(), FTextoContagem, FValores, FDescricao);
        std::int64_t Total = 0;
        if (PQntuples(Resultado.get()) > 0) {
            const char* Texto = PQgetvalue(Resultado.get(), 0, 0);
            std::from_chars(Texto, Texto + PQgetlength(Resultado.get(), 0, 0), Total);
        }
        if (Total > INT_MAX) {
            throw Exception("Erro " + FDescricao + ": a consulta tem " + IntToStr(Total) +
                            " linhas, mais do que um conjunto de dados comporta.");
        }
        FTotal = static_cast<int>(Total);
    }
    return *FTotal;
}
