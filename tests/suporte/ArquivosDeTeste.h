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

// The file's bytes; empty when there is no such file (a test that expects one checks the text it reads). A regular
// file is read in one piece into a string of its size: through a string stream, a file of tens of megabytes was
// copied four times over into freshly grown memory.
inline std::string LerArquivo(const std::string& Caminho)
{
    std::ifstream Arquivo(Caminho, std::ios::binary | std::ios::ate);
    const std::streamoff Tamanho = Arquivo.tellg();
    if (Tamanho > 0 && Arquivo.seekg(0)) {
        std::string Texto(static_cast<std::size_t>(Tamanho), '\0');
        Arquivo.read(Texto.data(), Tamanho);
        Texto.resize(static_cast<std::size_t>(Arquivo.gcount()));
        return Texto;
    }
    // Not a regular file (a pipe, a file of /proc): read to its end.
    Arquivo.clear();
    std::ostringstream Texto;
    Texto << Arquivo.rdbuf();
    return Texto.str();
}
