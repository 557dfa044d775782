// The module's two exports: the only names the host looks up, and the only ones the module shows.
#pragma once

#include "host/Relatorio.h"
#include "platform/Exportacao.h"

extern "C" {
// Prints the list for a host report object; refuses anything else with an Exception.
NRW_EXPORT void NRW_STDCALL Imprimir(TObject* Report);
// The class reference of the list, for the host's class-level calls (Versao).
NRW_EXPORT const TnrwBaseDllClass* NRW_STDCALL ClassDll();
}
