// The main data set of the benchmarks: contracts of ten event rows, with the columns of the receipt's main query.
#pragma once

#include <memory>

#include "tests/suporte/TDataSetMemoria.h"

constexpr int LinhasPorContrato = 10;

// Rows rounded down to whole contracts. The same N always gives the same rows.
std::unique_ptr<TDataSetMemoria> GerarDadosPrincipais(int Linhas);
