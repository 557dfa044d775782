// The event step: reads one event row of the main data set and folds it into the value slots.
#pragma once

#include <cstdint>
#include <string>

#include "recibo/ExecucaoRecibo.h"

// The event columns of one row, read in this order.
struct TEvento {
    std::int32_t TipoEvento = 0;
    std::int32_t CampoRescisao = 0;
    std::int32_t CodigoEvento = 0;
    std::string CodigoEstrut;
    double ValorEvento = 0;
    double ReferEvento = 0;
};

// Reads the current row's event, runs the warning and the structure-code checks, then adds the amounts to the slots
// of its field and of its event code. Leaves the cursor where it is.
void ExecutarPassoEvento(TExecucaoRecibo& Execucao);
