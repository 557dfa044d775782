// The warning about an event the receipt cannot show: one of type 1 to 3 without a receipt field.
#pragma once

#include <string>

#include "recibo/ExecucaoRecibo.h"
#include "recibo/PassoEvento.h"

// The warning text for an event of type 1 to 3 without a receipt field (CampoRescisao 0 or 1).
std::string TextoAvisoEvento(const TEvento& Evento);

// Sends the warning with message kind 1 when the event has no receipt field; the row goes on like any other.
void AvisarEventoSemCampo(TExecucaoRecibo& Execucao, const TEvento& Evento);
