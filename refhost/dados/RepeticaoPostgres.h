// Whether a statement answers the same however often and whenever it runs in the run's snapshot: what lets the
// host run a lookup before the plug-in asks for it, and count the main query's rows by running it once more.
#pragma once

#include <string>

struct TSessaoPostgres;

// False when the text names anything that could answer differently or act when run again: a volatile function
// (also through a type's input or output, a cast or an operator), a view (whose text is not looked into), a
// foreign table or a table with row security. Names are compared case aside, which can only refuse more. The
// catalog is asked once per text and session.
bool Repetivel(TSessaoPostgres& Sessao, const std::string& Texto);
