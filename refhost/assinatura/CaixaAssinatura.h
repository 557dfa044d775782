// Where on the form the employer's signature goes: box 57, "Carimbo e assinatura do empregador ou preposto".
#pragma once

#include <optional>

#include "refhost/assinatura/AssinaturaPdf.h"
#include "refhost/leiaute/Formulario.h"

// The part of box 57 under its caption, with a millimetre's margin, in mm from the page's top left corner; nothing
// when the form has no box 57.
std::optional<TLugarAssinatura> AreaDaAssinatura(const TFormulario& Formulario);
