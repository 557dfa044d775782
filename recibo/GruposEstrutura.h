// The three structure-code groups and what a row of each fills: the contract's maternity-leave twelfths, and the
// references that are the twelfths of the 13th salary (slot 3) and of the indemnified 13th salary (slot 5). They
// are a table of their own, not columns of the slot table: the first group fills no slot, and a row is matched
// against the groups in a fixed order, at most one of them.
#pragma once

#include "recibo/ExecucaoRecibo.h"
#include "recibo/PassoEvento.h"

// The first two groups, examined for every row: the twelfths from AvosLicMat, or the 13th salary's twelfths.
void AjustarAvosPorEstrutura(TExecucaoRecibo& Execucao, const TEvento& Evento);

// The group examined only inside field 32's case: the indemnified 13th salary's twelfths.
void AjustarAvos13Indenizado(TExecucaoRecibo& Execucao, const TEvento& Evento);
