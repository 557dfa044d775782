// Programs that are not ours, run by the tests to read back what nrwhost wrote (pdfinfo, qpdf, openssl...).
#pragma once

#include <string>

struct TComando {
    int Saida = -1;  // the exit status; -1 when it did not exit normally
    std::string Stdout;
};

// Runs Comando with sh, stderr joined to stdout, and waits for it.
TComando ExecutarComando(const std::string& Comando);

// Caminho quoted for sh.
std::string CitadoNoShell(const std::string& Caminho);
