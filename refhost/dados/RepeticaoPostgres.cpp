/*
 * Decides whether a query may be repeated by looking up the names and operators of its text in the
 * server's catalog. TermosDoTexto supplies the terms, one catalog query tests them all, and the
 * session keeps the answer for that exact text, so later calls do not ask the server again.
 */
#include "refhost/dados/RepeticaoPostgres.h"

#include "refhost/dados/ParametrosPostgres.h"
#include "refhost/dados/SessaoPostgres.h"

namespace {

// Names are compared without their schema, so a volatile function of the same name in another
// schema is enough for a match. Views, foreign tables and tables with row security match whatever
// they contain.
const char* const ConsultaDeVolateis = R"(
SELECT EXISTS (SELECT 1 FROM pg_proc WHERE provolatile = 'v' AND lower(proname) = ANY($1::text[]))
    OR EXISTS (SELECT 1 FROM pg_class WHERE lower(relname) = ANY($1::text[])
                  AND (relkind IN ('v', 'f') OR relrowsecurity))
    OR EXISTS (SELECT 1 FROM pg_type t JOIN pg_proc p ON p.oid IN (t.typinput, t.typoutput)
                WHERE p.provolatile = 'v' AND lower(t.typname) = ANY($1::text[]))
    OR EXISTS (SELECT 1 FROM pg_cast c JOIN pg_proc p ON p.oid = c.castfunc JOIN pg_type t ON t.oid = c.casttarget
                WHERE p.provolatile = 'v' AND lower(t.typname) = ANY($1::text[]))
    OR EXISTS (SELECT 1 FROM pg_operator o JOIN pg_proc p ON p.oid = o.oprcode
                WHERE p.provolatile = 'v' AND strpos($2, o.oprname) > 0))";

// The names as a text[] literal, each quoted.
std::string ListaDeTexto(const std::vector<std::string>& Itens)
{
    // The names a"b and c give {"a\"b","c"}; no names give {}, which matches nothing.
    std::string Lista = "{";
    for (const std::string& Item : Itens) {
        Lista += Lista.size() > 1 ? ",\"" : "\"";
        for (const char C : Item) {
            if (C == '"' || C == '\\') {
                Lista += '\\';
            }
            Lista += C;
        }
        Lista += '"';
    }
    return Lista + "}";
}

}  // namespace

bool Repetivel(TSessaoPostgres& Sessao, const std::string& Texto)
{
    const auto Achado = Sessao.Repetiveis.find(Texto);
    if (Achado != Sessao.Repetiveis.end()) {
        return Achado->second;
    }
    const TTermosPostgres Termos = TermosDoTexto(Texto);
    std::string Operadores;
    for (const std::string& Operador : Termos.Operadores) {
        // The space keeps neighbours apart: '<' and '=' must not be found as '<='.
        Operadores += Operador + ' ';
    }
    const TResultadoPG Resultado = ExecutarPG(Sessao, ConsultaDeVolateis, {ListaDeTexto(Termos.Nomes), Operadores},
                                              "ao ler no catálogo do " + Sessao.Servidor + " o que uma consulta usa");
    // 'f' means that no EXISTS matched.
    const bool Sim = PQgetvalue(Resultado.get(), 0, 0)[0] == 'f';
    Sessao.Repetiveis.emplace(Texto, Sim);
    return Sim;
}
