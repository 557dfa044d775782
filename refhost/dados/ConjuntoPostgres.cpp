#include "refhost/dados/ConjuntoPostgres.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "refhost/dados/ParametrosPostgres.h"

namespace {

struct TTipoEscalar {
    Oid Tipo;
    const char* Nome;
};

// Types whose text reads into a list element exactly as into a parameter, by the same input function: no arrays
// (a list of them would be flattened), no domains, nothing whose name could mean another type.
const std::array<TTipoEscalar, 11> TiposEscalares = {{
    {16, "boolean"},
    {20, "bigint"},
    {21, "smallint"},
    {23, "integer"},
    {25, "text"},
    {700, "real"},
    {701, "double precision"},
    {1042, "bpchar"},
    {1043, "varchar"},
    {1082, "date"},
    {1700, "numeric"},
}};

const char* NomeEscalar(Oid Tipo)
{
    for (const TTipoEscalar& Escalar : TiposEscalares) {
        if (Escalar.Tipo == Tipo) {
            return Escalar.Nome;
        }
    }
    return nullptr;
}

// The text without the ';' and blanks that may end it.
std::string SemFinal(std::string Texto)
{
    while (!Texto.empty() && (Texto.back() == ';' || Texto.back() == ' ' || Texto.back() == '\n' ||
                              Texto.back() == '\t' || Texto.back() == '\r')) {
        Texto.pop_back();
    }
    return Texto;
}

}  // namespace

std::optional<std::string> TextoEmConjuntoPG(const std::string& Texto, const std::vector<Oid>& Tipos, int Colunas)
{
    if (Tipos.empty() || Colunas <= 0) {
        return std::nullopt;
    }
    std::string Listas;
    std::string Nomes;
    for (std::size_t I = 0; I < Tipos.size(); ++I) {
        const char* Nome = NomeEscalar(Tipos[I]);
        if (Nome == nullptr) {
            return std::nullopt;
        }
        const std::string Numero = std::to_string(I + 1);
        Listas += (I == 0 ? "$" : ", $") + Numero + "::" + Nome + "[]";
        Nomes += "nrw_valor" + Numero + ", ";
    }
    // Each contract's rows are numbered as its own statement gives them (a subquery's ORDER BY is kept by what
    // reads it), and the lookup stands on lines of its own, so that a trailing "--" comment swallows nothing.
    return "SELECT nrw_chaves.nrw_ordem, nrw_consulta.*\n  FROM unnest(" + Listas + ") WITH ORDINALITY AS nrw_chaves(" +
           Nomes +
           "nrw_ordem)\n CROSS JOIN LATERAL (SELECT nrw_linhas.*, row_number() OVER () AS nrw_posicao FROM (\n" +
           SemFinal(TrocarParametrosPostgres(Texto, "nrw_chaves.nrw_valor")) +
           "\n) AS nrw_linhas) AS nrw_consulta\n ORDER BY 1, " + std::to_string(Colunas + 2);
}

std::string ListaDeValoresPG(const std::vector<const std::optional<std::string>*>& Valores)
{
    std::string Lista = "{";
    for (const std::optional<std::string>* Valor : Valores) {
        if (Lista.size() > 1) {
            Lista += ',';
        }
        if (!*Valor) {
            Lista += "NULL";
            continue;
        }
        Lista += '"';
        for (const char C : **Valor) {
            if (C == '"' || C == '\\') {
                Lista += '\\';
            }
            Lista += C;
        }
        Lista += '"';
    }
    return Lista + "}";
}

std::vector<TResultadoPG> RepartirConjuntoPG(PGconn* Conexao, const PGresult* Conjunto, std::size_t Quantos)
{
    // The lookup's own columns stand between the contract's place and the row's.
    const int Colunas = PQnfields(Conjunto) - 2;
    std::vector<PGresAttDesc> Descricoes(static_cast<std::size_t>(Colunas > 0 ? Colunas : 0));
    for (int I = 0; I < Colunas; ++I) {
        PGresAttDesc& Descricao = Descricoes[static_cast<std::size_t>(I)];
        Descricao.name = PQfname(Conjunto, I + 1);
        Descricao.tableid = PQftable(Conjunto, I + 1);
        Descricao.columnid = PQftablecol(Conjunto, I + 1);
        Descricao.format = PQfformat(Conjunto, I + 1);
        Descricao.typid = PQftype(Conjunto, I + 1);
        Descricao.typlen = PQfsize(Conjunto, I + 1);
        Descricao.atttypmod = PQfmod(Conjunto, I + 1);
    }
    std::vector<TResultadoPG> Resultados(Quantos);
    for (TResultadoPG& Resultado : Resultados) {
        Resultado.reset(PQmakeEmptyPGresult(Conexao, PGRES_TUPLES_OK));
        if (Resultado && PQsetResultAttrs(Resultado.get(), Colunas, Descricoes.data()) == 0) {
            Resultado.reset();
        }
    }
    for (int Linha = 0; Linha < PQntuples(Conjunto); ++Linha) {
        const char* Ordem = PQgetvalue(Conjunto, Linha, 0);
        std::size_t Posicao = 0;
        const auto Fim = std::from_chars(Ordem, Ordem + PQgetlength(Conjunto, Linha, 0), Posicao);
        if (Fim.ec != std::errc() || Posicao == 0 || Posicao > Quantos) {
            continue;
        }
        TResultadoPG& Resultado = Resultados[Posicao - 1];
        if (!Resultado) {
            continue;
        }
        const int Nova = PQntuples(Resultado.get());
        for (int I = 0; I < Colunas && Resultado; ++I) {
            const bool Nulo = PQgetisnull(Conjunto, Linha, I + 1) != 0;
            // PQsetvalue copies the bytes; a NULL is told by the length -1.
            if (PQsetvalue(Resultado.get(), Nova, I, Nulo ? nullptr : PQgetvalue(Conjunto, Linha, I + 1),
                           Nulo ? -1 : PQgetlength(Conjunto, Linha, I + 1)) == 0) {
                Resultado.reset();
            }
        }
    }
    return Resultados;
}
