// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day.
#pragma once

#include <string>

#include "platform/Exportacao.h"

using TDateTime = double;

struct TData {
    int Ano = 0;
    int Mes = 0;
    int Dia = 0;
};

// Raises Exception for a date that does not exist (month 13, 30 February...).
NHOST_API TDateTime EncodeDate(int Ano, int Mes, int Dia);
// The day is the integer part toward zero (before the origin the fraction is still the time of day); a value outside
// the years 1 to 9999 raises Exception.
NHOST_API TData DecodeDate(TDateTime Valor);

// An ISO date "YYYY-MM-DD", optionally followed by " HH:MM[:SS]" or "THH:MM[:SS]"; raises Exception naming the text otherwise.
NHOST_API TDateTime TextoISOParaData(const std::string& Texto);
// "YYYY-MM-DD" of the date part.
NHOST_API std::string DataParaTextoISO(TDateTime Valor);
