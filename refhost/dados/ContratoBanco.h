// What a print request reads from the database, in one place: the columns of the main query that the receipt reads
// (the README's table of them), the stored query of the mother's name with the parameters the receipt gives it, and
// the tables of the two lookups with the columns they use. nrwhost checks a database against it before it writes.
#pragma once

#include <array>
#include <string_view>

// A column of the main query the receipt reads. Substituta, when not empty, is the column read in its place when
// this one is missing, so that only a query without either of them is refused.
struct TColunaLida {
    std::string_view Nome;
    std::string_view Substituta;
};

inline constexpr std::array<TColunaLida, 13> ColunasLidasPeloRecibo = {{
    {"CodigoEmpresa", ""},
    {"CodigoFuncContr", ""},
    {"Complementar", ""},
    {"DiasSaldoSalario", "DiasTrab"},
    {"CodigoSaque", ""},
    {"AvosFeriasProp", ""},
    {"TipoEvento", ""},
    {"CampoRescisao", ""},
    {"CodigoEvento", ""},
    {"CodigoEstrut", ""},
    {"ValorEvento", ""},
    {"ReferEvento", ""},
    {"DATARESC", ""},
}};

// The mother's-name query: run once per contract with these four parameters; the second column of its first row
// is the name, so it must have at least two.
inline constexpr std::string_view ConsultaDependente = "Dependente02";
inline constexpr std::array<std::string_view, 4> ParametrosDependente = {"pCodigoEmpresa", "pCodigoFuncContr",
                                                                         "pParentesco", "pSexo"};
inline constexpr int ColunasMinimasDependente = 2;

// A table a lookup reads, with the columns it names.
struct TTabelaLida {
    std::string_view Nome;
    std::string_view Leitor;                  // who reads it, for messages
    std::array<std::string_view, 5> Colunas;  // unused places are empty
};

inline constexpr std::array<TTabelaLida, 2> TabelasLidas = {{
    {"PensaoJud",
     "a pensão judicial do recibo",
     {"CodigoEmpresa", "CodigoFuncContr", "TipoPgto", "IMPRIMIRCAMPO27RESC", "PercValor"}},
    {"LicencaMaternidade",
     "o cálculo dos avos de licença-maternidade",
     {"CodigoEmpresa", "CodigoFuncContr", "DataInicio", "DataFim", ""}},
}};
