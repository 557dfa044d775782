// The twelfths of maternity leave of a contract, counted from its leave periods: of the 12 calendar months that end
// with the month of the termination, those in which 15 or more days lie within a leave.
#pragma once

#include <optional>
#include <vector>

#include "platform/TDateTime.h"

// A leave from Inicio to Fim, both days included; without Fim it runs to the termination.
struct TPeriodoLicenca {
    TDateTime Inicio = 0;
    std::optional<TDateTime> Fim;
};

// Whether a date lies in the calendar the dates are counted in: the years 1 to 9999. A number far outside it
// (1e300, infinity, not-a-number) is no day at all.
bool DataNoCalendario(TDateTime Data);

// 0 to 12. Only the days up to the termination count; a day within several leaves counts once; the time of day
// of any date is ignored. A period that ends before it starts covers nothing.
// REQUIRES: every date in the calendar (DataNoCalendario); otherwise raises Exception.
int ContarAvosLicMat(const std::vector<TPeriodoLicenca>& Licencas, TDateTime DataRescisao);
