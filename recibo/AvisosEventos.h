// Warnings about events the receipt cannot show, and the structure codes that fill the reference slots 3 and 5
// and the contract's maternity-leave twelfths.
#pragma once

#include <string>

#include "recibo/ExecucaoRecibo.h"
#include "recibo/PassoEvento.h"

// The warning text for an event of type 1 to 3 without a receipt field (CampoRescisao 0 or 1).
std::string TextoAvisoEvento(const TEvento& Evento);

// Sends the warning with message kind 1 when the event has no receipt field; the row goes on like any other.
void AvisarEventoSemCampo(TExecucaoRecibo& Execucao, const TEvento& Evento);

// The first two structure-code groups, examined for every row: the twelfths from AvosLicMat, or slot 3's reference.
void AjustarAvosEReferencia(TExecucaoRecibo& Execucao, const TEvento& Evento);

// The group examined only inside field 32's case: slot 5's reference.
void AjustarReferenciaCampo32(TExecucaoRecibo& Execucao, const TEvento& Evento);
