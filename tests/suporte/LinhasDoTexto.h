// A text cut into its lines, for tests that compare what a writer printed line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

// The lines of Texto without their '\n'; a last line without one counts too.
inline std::vector<std::string> Linhas(const std::string& Texto)
{
    std::vector<std::string> Resultado;
    std::istringstream Entrada(Texto);
    for (std::string Linha; std::getline(Entrada, Linha);) {
        Resultado.push_back(Linha);
    }
    return Resultado;
}
