// Two rewrites the host makes of SQL texts before it prepares them, each made only where it cannot change what the
// statement returns. The text is split the way SQLite's tokenizer splits it: strings, quoted names and comments are
// never looked into.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text without its final ORDER BY clause, when the clause is at the top level of the statement and nothing but
// its terms follows it (no LIMIT). Order does not change how many rows there are, and SQLite flattens a counted
// subquery only when it has none, which spares it evaluating every column of every row just to count them.
// nullopt when there is no such clause.
std::optional<std::string> SemOrdenacaoFinal(std::string_view Texto);

// The texts that count the rows of one SQLite statement (as SQLite read it, up to its ';'), best first: without
// its final ORDER BY where SemOrdenacaoFinal finds one, then as written. Each is the statement as a subquery of
// count(*), on lines of its own so that a trailing "--" comment cannot swallow the closing parenthesis.
std::vector<std::string> TextosContagemSQLite(std::string_view Texto);

// A text whose decimal integer literals became numbered parameters (?1, ?2...), and their values in that order.
struct TLiteraisParametrizados {
    std::string Texto;
    std::vector<std::int64_t> Valores;
};

// Texts that differ only in the numbers written into them (the pension lookup of every contract) then share one
// prepared statement. A bound integer compares, converts and adds exactly as the literal does; but a number after
// ORDER BY or GROUP BY names a result column, so a text with either keyword is left alone, and so is one with
// parameters of its own, whose numbering the new ones would disturb. nullopt when the text is left alone or has
// no such literal.
std::optional<TLiteraisParametrizados> ParametrizarLiterais(std::string_view Texto);

// Whether the text holds nothing SQLite would run: blanks and comments ("-- ..." to the end of the line, "/* ... */")
// only, as after the ';' that ends a statement written with a note behind it.
bool SoBrancosEComentarios(std::string_view Texto);
