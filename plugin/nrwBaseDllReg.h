// The module's registration unit: the registered class reference and the two exports a host calls.
#pragma once

#include "host/Relatorio.h"
#include "platform/Exportacao.h"

// The registered class reference: set when the module loads, never changed afterwards.
extern const TnrwBaseDllClass* const FClassDll;

// Prints the report for a host report object with the given class reference: refuses anything but a TnrwReport
// (null included), then a null class, then constructs one object, runs its ImprimirInterno and releases it, also
// when ImprimirInterno raises. Imprimir calls it with FClassDll; tests call it with other classes.
void ImprimirComClasse(TObject* Report, const TnrwBaseDllClass* Classe);

extern "C" {
NRW_EXPORT void NRW_STDCALL Imprimir(TObject* Report);
NRW_EXPORT const TnrwBaseDllClass* NRW_STDCALL ClassDll();
}
