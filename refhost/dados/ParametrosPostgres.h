// The stored queries name their parameters (":pCodigoEmpresa"), as on SQLite; libpq numbers them ($1, $2...).
// The text is split the way PostgreSQL's lexer splits it, so that nothing inside a string literal (also E'...'
// with its backslashes), a quoted identifier, a comment (nested /* */ included) or a dollar-quoted body is taken
// for a parameter, and a cast ("::integer") is left alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TTextoPostgres {
    std::string Texto;  // with $n in place of every :nome
    // The name of $1, $2... as first written; a name, compared without case, has one number however often it
    // appears.
    std::vector<std::string> Nomes;
};

// Raises Exception naming the parameter for one libpq would number itself ($1): the two numberings would clash.
TTextoPostgres ConverterParametros(std::string_view Texto);

// A text whose decimal integer literals became numbered parameters, and their values in that order.
struct TLiteraisPostgres {
    std::string Texto;
    std::vector<std::string> Valores;
};

// Texts that differ only in the numbers written into them (the pension lookup of every contract) then share one
// prepared statement. Each literal that fits in 32 bits becomes $n::integer, which is the type the server gives
// such a literal, so it compares, converts and adds exactly as the literal does; but a number after ORDER BY or
// GROUP BY names a result column, so a text with either keyword is left alone, and so is one with parameters of
// its own. nullopt when the text is left alone or has no such literal.
std::optional<TLiteraisPostgres> ParametrizarInteiros(std::string_view Texto);

// The names (unquoted ones in lower case, quoted ones as written) and the operators a converted text ($n in
// place of its parameters) is written with, outside literals and comments: what the host looks up in the catalog
// before it runs a lookup ahead of the calls that ask for it.
struct TPalavraPostgres {
    std::string Texto;  // a name as in Nomes, or one of ( ) ;
    std::size_t Inicio;
    int Profundidade;  // of parentheses around it (a ')' counts outside its own)
};
struct TTermosPostgres {
    std::vector<std::string> Nomes;
    std::vector<std::string> Operadores;
    std::vector<TPalavraPostgres> Palavras;  // the names and parentheses in order, where they stand
};
TTermosPostgres TermosDoTexto(std::string_view Texto);

// A converted text with Prefixo in place of the "$" of each of its parameters ($2 becomes Prefixo + "2"), outside
// literals, quoted names, comments and dollar quotes: a lookup rewritten to read its values from columns.
std::string TrocarParametrosPostgres(std::string_view Texto, const std::string& Prefixo);

// A converted text without its final ORDER BY, when the clause stands at the top level of the statement and
// nothing but its terms follows it (no LIMIT, OFFSET, FETCH, FOR, nor a ';' with more after it): order does not
// change how many rows there are, and a count(*) of the rest is planned without sorting them. nullopt when there is
// no such clause.
std::optional<std::string> SemOrdenacaoFinalPostgres(std::string_view Texto);
