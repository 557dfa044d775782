// The header step, run on the first row of each contract: the mother's name, the withdrawal code, a clean set of
// value slots, the salary-balance days and the vacation twelfths.
#pragma once

#include "recibo/ExecucaoRecibo.h"

void ExecutarCabecalho(TExecucaoRecibo& Execucao);
