// A second, independent computation of the termination receipt: what section 12 of every printed copy must show,
// worked out straight from the receipt's slot tables. It shares no code with the plug-in, so a fault in either one
// shows up as a disagreement between them. Used by the model test and by the fuzzer.
//
// The model assumes the masks are answered by the scripted host's default formatter: "M" and the plain text of the
// value for the money mask, "H" and the plain text for the hours mask.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Formatacao.h"
#include "platform/TDateTime.h"
#include "tests/suporte/HostRoteirizado.h"
#include "tests/suporte/TDataSetMemoria.h"

namespace modelo {

// One row of the main query. std::nullopt stands for a null value, which reads as 0 or as the empty text.
struct TLinhaModelo {
    std::optional<std::int32_t> CodigoEmpresa = 1;
    std::optional<std::int32_t> CodigoFuncContr = 1;
    std::optional<std::string> Complementar = std::string();
    // False when the row's DiasSaldoSalario cannot be read as an integer (or the column is missing): DiasTrab counts.
    bool DiasSaldoSalarioLegivel = true;
    std::optional<std::int32_t> DiasSaldoSalario = 30;
    std::optional<std::int32_t> DiasTrab = 30;
    std::optional<std::int32_t> CodigoSaque = 1;
    std::optional<std::int32_t> AvosFeriasProp = 6;
    std::optional<std::int32_t> TipoEvento = 1;
    std::optional<std::int32_t> CampoRescisao = 29;
    std::optional<std::int32_t> CodigoEvento = 100;
    std::optional<std::string> CodigoEstrut = std::string("01.01.01.01");
    std::optional<double> ValorEvento = 0.0;
    std::optional<double> ReferEvento = 0.0;
    std::optional<TDateTime> DATARESC = 45443.0;  // 2024-05-31
};

using TContrato = std::pair<std::int32_t, std::int32_t>;  // CodigoEmpresa, CodigoFuncContr

// Everything a print request depends on: the rows, the report parameters and the host's answers.
struct TEntradaModelo {
    std::vector<TLinhaModelo> Linhas;
    // pCopias, pListarZerados and the pDescricao texts; a parameter that is not here reads as the empty text.
    std::map<std::string, std::string> Parametros;
    // "Dependente02": the text of the second column of the first row, for each contract that has a row.
    std::map<TContrato, std::string> NomesMae;
    // Columns of the "Dependente02" rows; with fewer than two, a contract that has a row makes the run fail.
    int ColunasDependente = 2;
    // The pension sums PegarValorCampo answers; a contract that is not here gets null.
    std::map<TContrato, double> Pensoes;
    // What AvosLicMat answers; empty: 0 for everything.
    std::function<std::int32_t(std::int32_t, std::int32_t, TDateTime)> AvosLicMat;
    TFormatoNumeros Formato;
    // CSLShowProgress answers true at this call (1-based); 0 never.
    int PararNoProgresso = 0;
};

constexpr int QuantidadeParametrosC = 42;  // C0 .. C41

// One receipt as its copies must show it in section 12.
struct TReciboEsperado {
    int Copias = 1;
    int LinhaImpressao = 0;  // the main data set's row (1-based) while the receipt prints: the contract's last row
    std::array<std::string, QuantidadeParametrosC> C;
    std::string NomeMae;
    std::string CodigoSaque;
    std::string PercValor;
};

struct TResultadoModelo {
    std::vector<TReciboEsperado> Recibos;  // in print order
    bool Falha = false;                    // the run ends in a failure after these receipts
    int CopiasImpressas() const;
};

TResultadoModelo CalcularRecibos(const TEntradaModelo& Entrada);

// The main query's rows, in the columns and kinds of the scripted host's ColunasPrincipais (null where the row has
// none). A row whose DiasSaldoSalario is not readable gets the text "n/d", so DataSetDoModelo makes that column a
// text column when any row needs it, with the readable values written as their digits.
std::unique_ptr<TDataSetMemoria> DataSetDoModelo(const std::vector<TLinhaModelo>& Linhas);

// Where the printed copies disagree with the model: one text per difference, empty when they agree.
// Secoes12 holds the report parameters at section 12 of every printed copy and Linhas12 the row each one printed
// on. When the run is known to have ended by itself (done, stopped or failed without outside help) every copy the
// model expects must be there; otherwise the printed copies need only be the first ones the model expects.
std::vector<std::string> Divergencias(const TResultadoModelo& Esperado,
                                      const std::vector<std::map<std::string, std::string>>& Secoes12,
                                      const std::vector<int>& Linhas12, bool RunCompleta);

}  // namespace modelo
