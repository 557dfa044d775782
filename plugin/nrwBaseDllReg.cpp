#include "plugin/nrwBaseDllReg.h"

#include <cstdint>

#include "platform/Formatacao.h"
#include "recibo/zefoORReciboRescisao.h"

// Constant-initialised, so it holds the class from the moment the module is loaded: it takes only the address of
// ClasseReciboRescisao, never its value, so the order in which the two are initialised does not matter.
const TnrwBaseDllClass* const FClassDll = &ClasseReciboRescisao;  // NOLINT(cppcoreguidelines-interfaces-global-init)

void ImprimirComClasse(TObject* Report, const TnrwBaseDllClass* Classe)
{
    auto* Relatorio = dynamic_cast<TnrwReport*>(Report);
    if (Relatorio == nullptr) {
        // Eight digits at least; a 64-bit address keeps all its digits, since a cut one would name another object.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the message shows the object's address
        throw Exception("Erro: Endereço: " + IntToHex(reinterpret_cast<std::uintptr_t>(Report), 8) +
                        " nao é de relatório.");
    }
    if (Classe == nullptr) {
        throw Exception("FClassDll está nil.");
    }
    const std::unique_ptr<TnrwBaseDll> Objeto = Classe->Create(Relatorio);
    Objeto->ImprimirInterno();
}

extern "C" {

NRW_EXPORT void NRW_STDCALL Imprimir(TObject* Report) { ImprimirComClasse(Report, FClassDll); }

NRW_EXPORT const TnrwBaseDllClass* NRW_STDCALL ClassDll() { return FClassDll; }
}
