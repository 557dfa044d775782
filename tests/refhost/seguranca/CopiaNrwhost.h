// nrwhost as it is laid out when installed, copied into a test's folder: the program, its runtime library beside it,
// the module in plugin/ and the sample folder exemplo/ with its script and template, and a cache folder of its own. The copy finds and uses only
// these copies, so a test may aim the output at any of them without risk to the build.
#pragma once

#include <set>
#include <string>

#include "tests/refhost/e2e/Apoio.h"

class TCopiaNrwhost {
public:
    explicit TCopiaNrwhost(const TPastaTemporaria& Pasta);

    std::string Programa;
    std::string Biblioteca;
    std::string Modulo;
    std::string Script;            // exemplo/exemplo.sql
    std::string ModeloPadrao;      // exemplo/recibo.modelo
    std::string FormularioPadrao;  // exemplo/recibo.formulario
    std::string Cache;             // the copy's own XDG_CACHE_HOME, where the sample database is built

    // The sample database the first run without --banco built in the copy's cache; empty before that run.
    std::string BancoExemplo() const;

    // How to run the copy: its program, with its own runtime library and cache folder.
    TAmbiente Ambiente() const;
};

// A checksum of the file's bytes and their count; "(ausente)" when there is no such file.
std::string Soma(const std::string& Caminho);

// The names of everything under Pasta, relative to it.
std::set<std::string> ConteudoDaPasta(const std::string& Pasta);
