/*
 * Runs SQL statements on one PostgreSQL connection through libpq, with values bound as text, and
 * turns the result's cells back into the runtime's values. Either way of running a statement lists
 * its values as pointers and passes the result through one check, which hands it on or raises with
 * a message built from the server's error. The prepared way first asks the session's read-ahead
 * for an answer; when a statement does have to be sent, the read-ahead is told to conclude before
 * the connection is used. One template reads the cells, so a value is interpreted alike whether it
 * ends in a Variant or in packed bytes.
 */
#include "refhost/dados/SessaoPostgres.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "platform/TObject.h"
#include "platform/Texto.h"
#include "refhost/dados/LinhasEmpacotadas.h"

namespace {

// Type oids of the catalog's built-in types, fixed across servers.
constexpr Oid OidBool = 16;
constexpr Oid OidInt8 = 20;
constexpr Oid OidInt2 = 21;
constexpr Oid OidInt4 = 23;
constexpr Oid OidOid = 26;
constexpr Oid OidFloat4 = 700;
constexpr Oid OidFloat8 = 701;
constexpr Oid OidNumeric = 1700;

// The callers put the text inside parentheses or add a period of their own, so the ending it came
// with has to go: "falha.\n" becomes "falha". A text made only of these characters comes out
// empty.
std::string SemQuebraFinal(std::string Texto)
{
    while (!Texto.empty() && (Texto.back() == '\n' || Texto.back() == ' ' || Texto.back() == '.')) {
        Texto.pop_back();
    }
    return Texto;
}

// The first match wins when a name is repeated. The pointer leads into Params itself, so it must
// not be kept longer than the list.
const TParam* Procurar(const TParams& Params, const std::string& Nome)
{
    for (int I = 0; I < Params.Count(); ++I) {
        if (IgualIgnorandoCaixa(Params.Items(I).Name(), Nome)) {
            return &Params.Items(I);
        }
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> TextoDoValorPG(const Variant& Valor)
{
    switch (Valor.Tipo()) {
    case Variant::TTipo::Vazio:
    case Variant::TTipo::Nulo: return std::nullopt;
    case Variant::TTipo::Inteiro: return std::to_string(Valor.ComoInteiro());
    case Variant::TTipo::Real: {
        // to_chars without a precision writes the shortest digits that read back as the same
        // double, at most 24 characters, so 32 are enough and the error code needs no test. It
        // writes no terminator, hence the string built from the range that ends at Fim.ptr.
        std::array<char, 32> Texto{};
        const auto Fim = std::to_chars(Texto.data(), Texto.data() + Texto.size(), Valor.ComoReal());
        return std::string(Texto.data(), Fim.ptr);
    }
    case Variant::TTipo::Texto: return Valor.ComoTexto();
    }
    return std::nullopt;
}

TValoresPG ValoresDosParametros(const std::vector<std::string>& Nomes, const TParams* Params)
{
    TValoresPG Valores;
    Valores.reserve(Nomes.size());
    // Each name gets an entry, found or not, because values are bound by position: entry 0 is $1,
    // entry 1 is $2. Skipping an absent name would shift the later values onto the wrong
    // parameters.
    for (const auto& Nome : Nomes) {
        const TParam* Param = Params != nullptr ? Procurar(*Params, Nome) : nullptr;
        Valores.push_back(Param != nullptr ? TextoDoValorPG(Param->Value()) : std::nullopt);
    }
    return Valores;
}

std::string MensagemErroPG(const TSessaoPostgres& Sessao, const PGresult* Resultado, const std::string& Descricao)
{
    PGconn* Conexao = Sessao.Conexao.get();
    // The text comes from the most specific source there is: the server's primary message, then
    // the result's whole message, then the connection's when there is no result at all.
    const char* Principal = Resultado != nullptr ? PQresultErrorField(Resultado, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const std::string Motivo = SemSenha(SemQuebraFinal(Principal != nullptr   ? Principal
                                                       : Resultado != nullptr ? PQresultErrorMessage(Resultado)
                                                                              : PQerrorMessage(Conexao)),
                                        Conexao);
    const char* Estado = Resultado != nullptr ? PQresultErrorField(Resultado, PG_DIAG_SQLSTATE) : nullptr;
    // Without a state the code is empty and matches none of the tests below, so the message is the
    // general one at the end unless the connection itself is bad.
    const std::string_view Codigo = Estado != nullptr ? Estado : "";
    // Tested before the other states: once libpq has marked the connection bad, a shutdown such as
    // 57P01 is also told as a dropped connection. Class 08 holds the connection exceptions, so
    // 08006 is caught by its first two characters.
    if (PQstatus(Conexao) == CONNECTION_BAD || Codigo.substr(0, 2) == "08") {
        // What became of the output is the run's to tell: the connection may drop before anything is written.
        return "A conexão com o " + Sessao.Servidor + " caiu " + Descricao + " (" + Motivo + ").";
    }
    if (Codigo == "57P01" || Codigo == "57P02" || Codigo == "57P03") {
        return "O servidor desligou a conexão " + Descricao + ": o " + Sessao.Servidor + " está parando (" + Motivo +
               ").";
    }
    if (Codigo == "57014") {
        // Cancelled by the time limit or by someone on the server; the server's reason tells which.
        const bool PorTempo = Motivo.find("statement timeout") != std::string::npos;
        return "Erro do PostgreSQL " + Descricao + ": a consulta foi cancelada pelo " + Sessao.Servidor + " (" +
               Motivo + ")" +
               (PorTempo
                    ? ", por passar do tempo limite de cada comando (statement_timeout = " + Sessao.TempoLimite + ")"
                    : "") +
               ".";
    }
    // 25006 is PostgreSQL's state for a write tried inside a read-only transaction.
    if (Codigo == "25006") {
        return "Erro do PostgreSQL " + Descricao + ": o comando altera o banco de dados, e aqui só se lê (" + Motivo +
               ").";
    }
    return "Erro do PostgreSQL " + Descricao + ": " + Motivo + ".";
}

namespace {

// The pointers lead into the strings of Valores, which must stay alive and unchanged until the
// libpq call returns. A null pointer is how libpq takes NULL, which keeps it apart from an empty
// text.
std::vector<const char*> Ponteiros(const TValoresPG& Valores)
{
    std::vector<const char*> Lista;
    Lista.reserve(Valores.size());
    for (const auto& Valor : Valores) {
        Lista.push_back(Valor ? Valor->c_str() : nullptr);
    }
    return Lista;
}

TResultadoPG Exigir(const TSessaoPostgres& Sessao, TResultadoPG Resultado, const std::string& Descricao)
{
    // PQresultStatus accepts a null result and reports a fatal error for it, so it may run before
    // the null test. An empty statement has a status of its own and raises too. The message is
    // built while Resultado still owns the error's fields.
    const ExecStatusType Estado = PQresultStatus(Resultado.get());
    if (!Resultado || (Estado != PGRES_COMMAND_OK && Estado != PGRES_TUPLES_OK)) {
        throw Exception(MensagemErroPG(Sessao, Resultado.get(), Descricao));
    }
    return Resultado;
}

}  // namespace

TResultadoPG ExecutarPG(TSessaoPostgres& Sessao, const std::string& Texto, const TValoresPG& Valores,
                        const std::string& Descricao)
{
    // A libpq connection runs one command at a time, and PQexecParams discards results of an
    // earlier command still unread, so the read-ahead has to conclude first.
    Sessao.Antecipacao.Concluir(Sessao);
    const std::vector<const char*> Lista = Ponteiros(Valores);
    // Parameter types are left to the server, which infers each from where it stands, as it would a literal.
    return Exigir(Sessao,
                  TResultadoPG(PQexecParams(Sessao.Conexao.get(), Texto.c_str(), static_cast<int>(Valores.size()),
                                            nullptr, Lista.data(), nullptr, nullptr, 0)),
                  Descricao);
}

TResultadoPG ExecutarPreparadoPG(TSessaoPostgres& Sessao, const std::string& Texto, const TValoresPG& Valores,
                                 const std::string& Descricao)
{
    // An answer found here is returned at once: nothing is sent, and Observar is not called for
    // it.
    if (TResultadoPG Antecipado = Sessao.Antecipacao.Resposta(Sessao, Texto, Valores)) {
        return Antecipado;
    }
    Sessao.Antecipacao.Concluir(Sessao);
    // The text alone is the key, byte for byte: other values reuse the same prepared statement,
    // while one extra space makes a new one.
    auto Preparado = Sessao.Preparados.find(Texto);
    if (Preparado == Sessao.Preparados.end()) {
        const std::string Nome = "nrw_comando_" + std::to_string(Sessao.Preparados.size() + 1);
        Exigir(Sessao,
               TResultadoPG(PQprepare(Sessao.Conexao.get(), Nome.c_str(), Texto.c_str(),
                                      static_cast<int>(Valores.size()), nullptr)),
               Descricao);
        // Only a query runs here: a statement without columns (COMMIT, SET...) could end the run's read-only
        // transaction or change the session.
        const TResultadoPG Descricoes =
            Exigir(Sessao, TResultadoPG(PQdescribePrepared(Sessao.Conexao.get(), Nome.c_str())), Descricao);
        if (PQnfields(Descricoes.get()) == 0) {
            throw Exception("Erro " + Descricao + ": o texto não é uma consulta que devolve linhas (SELECT).");
        }
        Preparado = Sessao.Preparados.emplace(Texto, Nome).first;
    }
    const std::vector<const char*> Lista = Ponteiros(Valores);
    TResultadoPG Resultado =
        Exigir(Sessao,
               TResultadoPG(PQexecPrepared(Sessao.Conexao.get(), Preparado->second.c_str(),
                                           static_cast<int>(Valores.size()), Lista.data(), nullptr, nullptr, 0)),
               Descricao);
    // Reached only after a run that succeeded, since Exigir raises otherwise. PQexecPrepared has
    // taken in the whole result by then, so nothing of this statement is pending on the
    // connection.
    Sessao.Antecipacao.Observar(Sessao, Texto, Valores);
    return Resultado;
}

TTipoColunaPG TipoColunaPG(Oid Tipo)
{
    switch (Tipo) {
    case OidInt2:
    case OidInt4:
    case OidInt8:
    // An oid is unsigned and 32 bits wide, so it fits the signed 64-bit integer it is read into.
    case OidOid: return TTipoColunaPG::Inteiro;
    case OidFloat4:
    case OidFloat8:
    case OidNumeric: return TTipoColunaPG::Real;
    case OidBool: return TTipoColunaPG::Logico;
    default: return TTipoColunaPG::Texto;
    }
}

namespace {

// Reads a value into Destino (TParaVariant or TEmpacotador: the same kinds either way).
template <class TDestino>
void LerValorPara(const PGresult* Resultado, int Linha, int Coluna, TTipoColunaPG Tipo, TDestino& Destino,
                  const std::string& Descricao)
{
    // This test must come first: PQgetvalue gives an empty string for a null, which would read as
    // an empty text or fail as a number.
    if (PQgetisnull(Resultado, Linha, Coluna) != 0) {
        Destino.Nulo();
        return;
    }
    const char* Texto = PQgetvalue(Resultado, Linha, Coluna);
    const auto Tamanho = static_cast<std::size_t>(PQgetlength(Resultado, Linha, Coluna));
    switch (Tipo) {
    // The view points into the result's memory, so it is good only while Resultado lives.
    case TTipoColunaPG::Texto: Destino.Texto(std::string_view(Texto, Tamanho)); return;
    case TTipoColunaPG::Logico: Destino.Inteiro(Texto[0] == 't' ? 1 : 0); return;
    case TTipoColunaPG::Inteiro: {
        std::int64_t Valor = 0;
        const auto Fim = std::from_chars(Texto, Texto + Tamanho, Valor);
        // Both tests are needed: "12abc" parses as 12 without an error but stops short of the end,
        // and 99999999999999999999 is out of range. Either one leaves the switch and raises below.
        if (Fim.ec == std::errc() && Fim.ptr == Texto + Tamanho) {
            Destino.Inteiro(Valor);
            return;
        }
        break;
    }
    case TTipoColunaPG::Real: {
        // from_chars reads NaN and Infinity as the server writes them, whatever the process's locale.
        double Valor = 0;
        const auto Fim = std::from_chars(Texto, Texto + Tamanho, Valor);
        if (Fim.ec == std::errc() && Fim.ptr == Texto + Tamanho) {
            Destino.Real(Valor);
            return;
        }
        break;
    }
    }
    throw Exception("Erro do PostgreSQL " + Descricao + ": o valor '" + std::string(Texto, Tamanho) + "' da coluna " +
                    PQfname(Resultado, Coluna) + " não é um número.");
}

}  // namespace

void LerValorPG(const PGresult* Resultado, int Linha, int Coluna, TTipoColunaPG Tipo, Variant& Destino,
                const std::string& Descricao)
{
    TParaVariant ParaVariant(Destino);
    LerValorPara(Resultado, Linha, Coluna, Tipo, ParaVariant, Descricao);
}

void EmpacotarLinhaPG(const PGresult* Resultado, int Linha, const std::vector<TTipoColunaPG>& Tipos, std::string& Bytes,
                      const std::string& Descricao)
{
    TEmpacotador Empacotador(Bytes);
    // Tipos sets how many columns are read: three types take columns 0 to 2. Its order must be
    // that of the result's columns, as each type is matched by position.
    for (std::size_t Coluna = 0; Coluna < Tipos.size(); ++Coluna) {
        LerValorPara(Resultado, Linha, static_cast<int>(Coluna), Tipos[Coluna], Empacotador, Descricao);
    }
}
