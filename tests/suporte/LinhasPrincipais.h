// Rows of the receipt's main query for tests, benchmarks and fuzzing: its columns in their usual order, and an
// in-memory data set of rows written with defaults for every column.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Variant.h"
#include "tests/suporte/TDataSetMemoria.h"

// One row of the receipt's main query, with defaults for every column, so that a test names only what matters.
struct TLinhaEvento {
    std::int32_t CodigoEmpresa = 1;
    std::int32_t CodigoFuncContr = 1;
    std::string Complementar = "";  // initialised, so that rows can be written with designated initialisers
    Variant DiasSaldoSalario = 30;
    std::int32_t DiasTrab = 30;
    std::int32_t CodigoSaque = 1;
    std::int32_t AvosFeriasProp = 6;
    std::int32_t TipoEvento = 1;
    std::int32_t CampoRescisao = 29;
    std::int32_t CodigoEvento = 100;
    std::string CodigoEstrut = "01.01.01.01";
    double ValorEvento = 0;
    double ReferEvento = 0;
    std::string DATARESC = "2024-05-31";
};

// The main query's columns in their usual order, and a data set of those rows.
std::vector<TColuna> ColunasPrincipais();
std::unique_ptr<TDataSetMemoria> DadosPrincipais(const std::vector<TLinhaEvento>& Linhas);
// The same without the named columns (to show what a missing column does).
std::unique_ptr<TDataSetMemoria> DadosPrincipaisSem(const std::vector<TLinhaEvento>& Linhas,
                                                    const std::vector<std::string>& ColunasAusentes);
