#include "refhost/dados/DataSetPostgres.h"

#include <charconv>
#include <climits>
#include <utility>

#include "platform/Formatacao.h"
#include "platform/TObject.h"
#include "platform/Texto.h"
#include "refhost/dados/RepeticaoPostgres.h"

namespace {

// The query without the ';' and blanks that may end it.
std::string_view SemFinal(std::string_view Texto)
{
    while (!Texto.empty() && (Texto.back() == ';' || CaractereBranco(Texto.back()))) {
        Texto.remove_suffix(1);
    }
    return Texto;
}

// A query that may run again (Repetivel) is read through a plain forward cursor and counted by a count(*) of its
// own, which the server plans without the query's columns or order. Any other runs as the body of a materialized
// common table expression: the server runs it once, into a store of its own (in memory up to work_mem, on disk
// past it), and a scrollable cursor over that store can go to its end to count the rows and back again without
// running the query a second time, so that a function it calls acts once per row. Servers before 12 materialize
// every such expression and do not know the keyword.
std::string TextoDoCursor(const std::string& Cursor, std::string_view Texto, int VersaoServidor, bool Repetivel)
{
    // On lines of their own, so that a trailing "--" comment cannot swallow what follows.
    if (Repetivel) {
        return "DECLARE " + Cursor + " NO SCROLL CURSOR FOR\n" + std::string(SemFinal(Texto)) + "\n";
    }
    return "DECLARE " + Cursor + " SCROLL CURSOR FOR WITH nrw_linhas AS " +
           (VersaoServidor >= 120000 ? "MATERIALIZED " : "") + "(\n" + std::string(SemFinal(Texto)) +
           "\n) SELECT * FROM nrw_linhas";
}

// The rows a MOVE went over, as the server reports them.
std::int64_t LinhasMovidas(PGresult* Resultado)
{
    const std::string_view Texto = PQcmdTuples(Resultado);
    std::int64_t Linhas = 0;
    std::from_chars(Texto.data(), Texto.data() + Texto.size(), Linhas);
    return Linhas;
}

}  // namespace

TDataSetPostgres::TDataSetPostgres(const std::shared_ptr<TSessaoPostgres>& Sessao, TTextoPostgres Texto,
                                   std::string Descricao, const TParams* Params, TLeitura Leitura)
    : TDataSetCursor(std::move(Descricao)),
      FSessao(Sessao),
      FTexto(std::move(Texto)),
      FCursor("nrw_cursor_" + std::to_string(++Sessao->Cursores)),
      FLeitura(Leitura),
      FRepetivel(Leitura == TLeitura::EmLotes && Sessao->Antecipacao.Ligada() && Repetivel(*Sessao, FTexto.Texto))
{
    FTextoCursor = TextoDoCursor(FCursor, FTexto.Texto, PQserverVersion(Sessao->Conexao.get()), FRepetivel);
    Executar(Params);
}

TDataSetPostgres::~TDataSetPostgres() { Fechar(); }

void TDataSetPostgres::Fechar() noexcept
{
    const auto Aberta = FSessao.lock();
    if (!Aberta) {
        return;
    }
    try {
        Aberta->Antecipacao.Esquecer(*Aberta, *this);
    } catch (const Exception&) {
        return;  // the connection failed: the cursor goes with the transaction
    }
    if (!FDeclarado || PQstatus(Aberta->Conexao.get()) != CONNECTION_OK) {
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
    FNoCursor = 0;
    Atual.Antecipacao.Descartar(Atual, *this);
    if (FDeclarado && !FConsultar && !FRepetivel) {
        // The same values: the rows the server keeps are read again from their start, not asked for again.
        ExecutarPG(Atual, "MOVE ABSOLUTE 0 IN " + FCursor, {}, FDescricao);
        return;
    }
    if (FDeclarado) {
        FDeclarado = false;
        ExecutarPG(Atual, "CLOSE " + FCursor, {}, FDescricao);
    }
    ExecutarPG(Atual, FTextoCursor, FValores, FDescricao);
    FDeclarado = true;
    FConsultar = false;
}

void TDataSetPostgres::Buscar()
{
    TSessaoPostgres& Atual = Sessao();
    const std::string Busca = "FETCH FORWARD " + std::to_string(TamanhoLote) + " FROM " + FCursor;
    TResultadoPG Antecipado = Atual.Antecipacao.LoteAntecipado(Atual, *this);
    FLote = Antecipado ? std::move(Antecipado) : ExecutarPG(Atual, Busca, {}, FDescricao);
    FNoLote = 0;
    FNoCursor += PQntuples(FLote.get());
    LerColunas();
    // Once the rows are counted (the count moves the cursor), the next batch is asked for with this one's
    // lookups, so that the server reads it while this one prints. A short batch was the last.
    const bool Proximo = FTotal.has_value() && PQntuples(FLote.get()) == TamanhoLote;
    Atual.Antecipacao.LoteLido(Atual, *this, FLote.get(), Proximo ? Busca : std::string());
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

void TDataSetPostgres::EmpacotarLinha(std::string& Bytes)
{
    EmpacotarLinhaPG(FLote.get(), FNoLote, FTipos, Bytes, FDescricao);
    ++FNoLote;
}

int TDataSetPostgres::RecordCount() const
{
    if (!FTotal) {
        // A batch shorter than asked for was the last: the cursor has nothing more to count.
        std::int64_t Total = FNoCursor;
        if (FRepetivel) {
            // Counted without its final ORDER BY where it has one: the server then neither sorts the rows nor works
            // out their columns.
            const std::string_view Corpo = SemFinal(FTexto.Texto);
            const std::string Contagem = "SELECT count(*) FROM (\n" +
                                         SemOrdenacaoFinalPostgres(Corpo).value_or(std::string(Corpo)) +
                                         "\n) AS nrw_contagem";
            const TResultadoPG Resultado = ExecutarPG(Sessao(), Contagem, FValores, FDescricao);
            const std::string_view Texto = PQgetvalue(Resultado.get(), 0, 0);
            Total = 0;
            std::from_chars(Texto.data(), Texto.data() + Texto.size(), Total);
        } else if (!FLote || PQntuples(FLote.get()) == TamanhoLote) {
            TSessaoPostgres& Atual = Sessao();
            Total += LinhasMovidas(ExecutarPG(Atual, "MOVE FORWARD ALL IN " + FCursor, {}, FDescricao).get());
            ExecutarPG(Atual, "MOVE ABSOLUTE " + std::to_string(FNoCursor) + " IN " + FCursor, {}, FDescricao);
        }
        if (Total > INT_MAX) {
            throw Exception("Erro " + FDescricao + ": a consulta tem " + IntToStr(Total) +
                            " linhas, mais do que um conjunto de dados comporta.");
        }
        FTotal = static_cast<int>(Total);
    }
    return *FTotal;
}
