#include "refhost/DataSetPostgres.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <utility>

#include "platform/Formatacao.h"
#include "platform/TObject.h"
#include "refhost/ComandoSQLite.h"
#include "refhost/TextoSQL.h"

namespace {

std::string SemTerminador(std::string Texto)
{
    while (!Texto.empty() && (Texto.back() == ';' || std::isspace(static_cast<unsigned char>(Texto.back())) != 0)) {
        Texto.pop_back();
    }
    return Texto;
}

bool TemPalavra(const std::string& Texto, const std::string& Palavra)
{
    const auto Letra = [](char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_'; };
    std::string Maiusculas = Texto;
    for (char& C : Maiusculas) {
        C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    }
    for (auto Pos = Maiusculas.find(Palavra); Pos != std::string::npos; Pos = Maiusculas.find(Palavra, Pos + 1)) {
        const bool Antes = Pos == 0 || !Letra(Maiusculas[Pos - 1]);
        const bool Depois = Pos + Palavra.size() >= Maiusculas.size() || !Letra(Maiusculas[Pos + Palavra.size()]);
        if (Antes && Depois) {
            return true;
        }
    }
    return false;
}

// The count's text: the query as a subquery, without a final ORDER BY when dropping it cannot change which rows
// there are (no OFFSET, FETCH or LIMIT after it, no dollar quotes the split could misread), so that the server
// counts without sorting.
std::string TextoContagem(const std::string& Texto)
{
    std::string Contado = Texto;
    if (const auto SemOrdem = SemOrdenacaoFinal(Texto)) {
        const std::string Final = Texto.substr(SemOrdem->size());
        if (!TemPalavra(Final, "LIMIT") && !TemPalavra(Final, "OFFSET") && !TemPalavra(Final, "FETCH") &&
            !TemPalavra(Final, "FOR") && Texto.find("$$") == std::string::npos) {
            Contado = *SemOrdem;
        }
    }
    // Line breaks keep a trailing "--" comment from swallowing the closing parenthesis.
    return "SELECT count(*) FROM (\n" + SemTerminador(std::move(Contado)) + "\n) AS nrw_contagem";
}

}  // namespace

TDataSetPostgres::TDataSetPostgres(const std::shared_ptr<TSessaoPostgres>& Sessao, TTextoPostgres Texto,
                                   std::string Descricao, const TParams* Params, TLeitura Leitura)
    : FSessao(Sessao), FTexto(std::move(Texto)), FTextoContagem(TextoContagem(FTexto.Texto)),
      FDescricao(std::move(Descricao)), FCursor("nrw_cursor_" + std::to_string(++Sessao->Cursores)),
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
    Reposicionar(1, true);
}

void TDataSetPostgres::Reposicionar(int Linha, bool Consultar)
{
    TSessaoPostgres& Atual = Sessao();
    // Should the run fail, the data set reads as empty rather than as rows of the earlier values.
    FLidas = 0;
    FPosicao = 0;
    FEof = true;
    FNoLote = 0;
    FFim = false;
    if (FLeitura == TLeitura::DeUmaVez) {
        // The whole result is at hand: going back reads it again from its start.
        if (Consultar || !FLote) {
            FLote.reset();
            FLote = ExecutarPreparadoPG(Atual, FTexto.Texto, FValores, FDescricao);
            LerColunas();
            FTotal = PQntuples(FLote.get());
        }
        while (FLidas < Linha && LerProxima()) {
        }
        FPosicao = FLidas;
        FEof = FLidas == 0;
        return;
    }
    FLote.reset();
    if (FDeclarado) {
        FDeclarado = false;
        ExecutarPG(Atual, "CLOSE " + FCursor, {}, FDescricao);
    }
    ExecutarPG(Atual, "DECLARE " + FCursor + " NO SCROLL CURSOR FOR " + FTexto.Texto, FValores, FDescricao);
    FDeclarado = true;
    while (FLidas < Linha && LerProxima()) {
    }
    FPosicao = FLidas;
    FEof = FLidas == 0;
}

void TDataSetPostgres::Buscar()
{
    FLote = ExecutarPG(Sessao(), "FETCH FORWARD " + std::to_string(TamanhoLote) + " FROM " + FCursor, {},
                       FDescricao);
    FNoLote = 0;
    LerColunas();
}

void TDataSetPostgres::LerColunas()
{
    if (!FColunasLidas) {
        // A FETCH describes its columns even when it brings no row.
        const int Colunas = PQnfields(FLote.get());
        for (int I = 0; I < Colunas; ++I) {
            FNomes.emplace_back(PQfname(FLote.get(), I));
            FTipos.push_back(TipoColunaPG(PQftype(FLote.get(), I)));
        }
        FLida.resize(FNomes.size());
        FAnterior.resize(FNomes.size());
        FColunasLidas = true;
    }
}

bool TDataSetPostgres::LerProxima()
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
        FTotal = FLidas;
        return false;
    }
    std::swap(FLida, FAnterior);
    for (std::size_t I = 0; I < FLida.size(); ++I) {
        LerValorPG(FLote.get(), FNoLote, static_cast<int>(I), FTipos[I], FLida[I], FDescricao);
    }
    ++FNoLote;
    if (FLidas == INT_MAX) {
        throw Exception("Erro " + FDescricao + ": a consulta tem mais linhas do que um conjunto de dados comporta.");
    }
    ++FLidas;
    return true;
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

void TDataSetPostgres::First()
{
    if (FLidas <= 2) {
        FPosicao = FLidas == 0 ? 0 : 1;
        FEof = FLidas == 0;
        return;
    }
    Reposicionar(1, false);
}

void TDataSetPostgres::Next()
{
    const bool Avancou = FLidas != 0 && (FPosicao < FLidas || LerProxima());
    if (Avancou) {
        FPosicao = FLidas;
    }
    FEof = !Avancou;
}

void TDataSetPostgres::Prior()
{
    if (FLidas == 0) {
        FEof = true;
        return;
    }
    if (FPosicao > 1) {
        if (FPosicao == FLidas) {
            --FPosicao;
        } else {
            Reposicionar(FPosicao - 1, false);
        }
    }
    FEof = false;
}

const std::string& TDataSetPostgres::NomeCampo(int Indice) const
{
    if (Indice < 0 || Indice >= FieldCount()) {
        throw Exception("Não há coluna na posição " + IntToStr(Indice) + ".");
    }
    return FNomes[static_cast<std::size_t>(Indice)];
}

int TDataSetPostgres::IndiceCampo(const std::string& Nome) const
{
    for (std::size_t I = 0; I < FNomes.size(); ++I) {
        if (MesmoNomeSQL(FNomes[I], Nome)) {
            return static_cast<int>(I);
        }
    }
    return -1;
}

const Variant* TDataSetPostgres::ValorCampoEmprestado(int Indice) const
{
    if (Indice < 0 || Indice >= FieldCount()) {
        throw Exception("Não há coluna na posição " + IntToStr(Indice) + ".");
    }
    if (FPosicao == 0) {
        return nullptr;
    }
    const TLinha& Linha = FPosicao == FLidas ? FLida : FAnterior;
    return &Linha[static_cast<std::size_t>(Indice)];
}

Variant TDataSetPostgres::ValorCampo(int Indice) const
{
    const Variant* Valor = ValorCampoEmprestado(Indice);
    return Valor != nullptr ? *Valor : Variant::Nulo();
}
