#include "Exportacoes.h"

#include <cstdint>
#include <memory>

#include "ListaContratos.h"
#include "platform/Formatacao.h"

extern "C" {

NRW_EXPORT void NRW_STDCALL Imprimir(TObject* Report)
{
    // The class test holds across modules: the host's classes have their type information in nhost.
    auto* Relatorio = dynamic_cast<TnrwReport*>(Report);
    if (Relatorio == nullptr) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the message shows the object's address
        throw Exception("Erro: Endereço: " + IntToHex(reinterpret_cast<std::uintptr_t>(Report), 8) +
                        " nao é de relatório.");
    }
    const std::unique_ptr<TnrwBaseDll> Objeto = ClasseListaContratos.Create(Relatorio);
    Objeto->ImprimirInterno();
}

NRW_EXPORT const TnrwBaseDllClass* NRW_STDCALL ClassDll() { return &ClasseListaContratos; }
}
