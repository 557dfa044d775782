// The files a run of nrwhost reads or loads, each with the part it plays: the output must be none of them.
#pragma once

#include <string>
#include <vector>

#include "refhost/LinhaComando.h"
#include "refhost/arquivos/IdentidadeArquivos.h"

// For the options given and the database file the run opened (Banco; empty for a server, or when none could be
// opened): the database with the files SQLite keeps beside it (beside the name given and beside the file it leads
// to), the files libpq reads for a server (see ArquivosPostgres.h), the sample script, the template, the form
// description, the module, the runtime library, nrwhost itself and every other shared library it has loaded. A file
// that is not there yet counts too: writing it would make it.
std::vector<TArquivoLido> ArquivosLidos(const TOpcoes& Opcoes, const std::string& Banco);
