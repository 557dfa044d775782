// The process-wide number format settings changed for one test, and put back however the test ends.
#pragma once

#include "platform/Formatacao.h"

class TFormatoNumerosTemporario {
public:
    explicit TFormatoNumerosTemporario(TFormatoNumeros Formato) : FAnterior(FormatoNumeros())
    {
        DefinirFormatoNumeros(Formato);
    }
    ~TFormatoNumerosTemporario() { DefinirFormatoNumeros(FAnterior); }
    TFormatoNumerosTemporario(const TFormatoNumerosTemporario&) = delete;
    TFormatoNumerosTemporario& operator=(const TFormatoNumerosTemporario&) = delete;

private:
    TFormatoNumeros FAnterior;
};
