// The files libpq reads for a connection to a server: the password file, the service files, the client's
// certificate and key, the root certificate and the revocation list. Each is an input of the run, which an output
// must never replace.
#pragma once

#include <string>
#include <vector>

#include "refhost/arquivos/IdentidadeArquivos.h"

// For the connection text Conexao (a URI or keyword=value pairs, as --banco gives it) and the environment, the files
// libpq reads or may read, whether they exist or not: those the text names, those a named service's entry names,
// those the PG... variables name, and libpq's defaults in the user's home folder and the system's (those of the
// environment alone when the text does not parse).
std::vector<TArquivoLido> ArquivosDoPostgres(const std::string& Conexao);
