// A query's column names and their lookup by name: the engines' cursor keeps them, and a parallel print hands a
// copy to its workers and its writer, since the data set they came from is being read on another thread.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/TDataSet.h"

// A column is found by name as the engines' data sets find it: the first whose name matches, case aside.
class TColunasConsulta {
public:
    explicit TColunasConsulta(const TDataSet& Dados);
    explicit TColunasConsulta(std::vector<std::string> Nomes);

    int Quantidade() const { return static_cast<int>(FNomes.size()); }
    // REQUIRES: 0 <= Indice < Quantidade().
    const std::string& Nome(int Indice) const { return FNomes[static_cast<std::size_t>(Indice)]; }
    // The position of the column of that name, or -1 when there is none.
    int Indice(const std::string& Nome) const;

private:
    int Procurar(const std::string& Nome) const;

    std::vector<std::string> FNomes;
    // Each name as the query spells it: the writers look their columns up on every row.
    std::unordered_map<std::string, int> FPosicoes;
};
