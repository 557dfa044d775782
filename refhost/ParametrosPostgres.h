// The stored queries name their parameters (":pCodigoEmpresa"), as on SQLite; libpq numbers them ($1, $2...).
// The text is split the way PostgreSQL's lexer splits it, so that nothing inside a string literal (also E'...'
// with its backslashes), a quoted identifier, a comment (nested /* */ included) or a dollar-quoted body is taken
// for a parameter, and a cast ("::integer") is left alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TTextoPostgres {
    std::string Texto;               // with $n in place of every :nome
    // The name of $1, $2... as first written; a name, compared without case, has one number however often it
    // appears.
    std::vector<std::string> Nomes;
};

// Raises Exception naming the parameter for one libpq would number itself ($1): the two numberings would clash.
TTextoPostgres ConverterParametros(std::string_view Texto);
