// Files a test writes as input and reads back as output, byte for byte.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// Writes Texto as the whole of the file, replacing what it held. Raises std::runtime_error, naming the file, when it
// cannot be written: a fixture that silently failed to be written would make a test check something else.
inline void EscreverArquivo(const std::string& Caminho, const std::string& Texto)
{
    std::ofstream Arquivo(Caminho, std::ios::binary | std::ios::trunc);
    Arquivo << Texto;
    Arquivo.close();
    if (!Arquivo) {
        throw std::runtime_error("não foi possível escrever o arquivo de teste '" + Caminho + "'");
    }
}

// The file's bytes; empty when there is no such file (a test that expects one checks the text it reads).
inline std::string LerArquivo(const std::string& Caminho)
{
    std::ifstream Arquivo(Caminho, std::ios::binary);
    std::ostringstream Texto;
    Texto << Arquivo.rdbuf();
    return Texto.str();
}
