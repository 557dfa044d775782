// The main query read forward once, each row packed as it is read (LinhasEmpacotadas.h), for rows used on other
// threads than the one that reads them. An engine's cursor packs straight from the engine's row; any other data
// set (a test's in-memory one) is packed from the values it gives.
#pragma once

#include <string>

#include "platform/TDataSet.h"

class TDataSetCursor;

class TLeituraEmpacotada {
public:
    // Dados must outlive the reading, and from now on only the reading moves it.
    explicit TLeituraEmpacotada(TDataSet& Dados);

    // The first call packs the first row, each later one steps onto the next row and packs it, appending its
    // values to Bytes; false past the last row, with nothing appended. Raises as the data set's Next does.
    bool Proxima(std::string& Bytes);

private:
    TDataSet& FDados;
    TDataSetCursor* FCursor;  // FDados, when an engine's cursor
    bool FComecou = false;
};
