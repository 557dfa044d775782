// Names as the data side checks and quotes them: whether a name may be written into an SQL text as it is, and how
// a message quotes a name (a file, a stored query, a table).
#pragma once

#include <string>

// Whether Nome is a plain identifier: ASCII letters, digits and '_', not starting with a digit. Only such a name is
// ever written into an SQL text; anything else the user gives is bound as a value.
bool EhIdentificador(const std::string& Nome);

// The name between single quotes, as messages name things: 'folha.db'.
std::string Citado(const std::string& Texto);
