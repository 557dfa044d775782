// The field output: turns slots 0 to 41 into the report parameters C0 to C41 of one printed copy.
#pragma once

#include "recibo/ExecucaoRecibo.h"

// Sets C0 .. C41 from the slots and the contract's twelfths; reads pListarZerados anew for each copy.
void ProduzirCampos(TExecucaoRecibo& Execucao);
