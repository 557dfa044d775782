// A report module that fails as no receipt code does: with a failed allocation, or an exception that is not the
// runtime's, after printing one receipt. Imprimir fails as the report parameter pFalha says ("memoria" or
// "estrangeira"); the class's Versao always fails for want of memory.
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "host/Relatorio.h"
#include "platform/Exportacao.h"

namespace {

class TClasseQueFalha final : public TnrwBaseDllClass {
public:
    std::string Versao() const override { throw std::bad_alloc(); }
    std::unique_ptr<TnrwBaseDll> Create(TnrwReport*) const override { return nullptr; }
};

const TClasseQueFalha ClasseQueFalha;

}  // namespace

extern "C" {

NRW_EXPORT void NRW_STDCALL Imprimir(TObject* Report)
{
    auto& Relatorio = dynamic_cast<TnrwReport&>(*Report);
    Relatorio.GetQueries(0)->GetDataQuery()->First();
    Relatorio.RepPrintSection(12);
    Relatorio.SetCSLIsPageEnd(true);
    if (Relatorio.GetParams()->GetValues("pFalha") == "memoria") {
        throw std::bad_alloc();
    }
    throw std::runtime_error("falha estrangeira");
}

NRW_EXPORT const TnrwBaseDllClass* NRW_STDCALL ClassDll() { return &ClasseQueFalha; }
}
