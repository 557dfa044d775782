// The report module as nrwhost loads it: the shared object opened with dlopen and its two exports found by name.
#pragma once

#include <string>

#include "host/Relatorio.h"

// A loaded module, unloaded when the object goes. Opening raises Exception naming the file and what is wrong:
// the file does not exist, it is not a loadable module, or it lacks an export. Objects made by the module must
// not outlive it.
class TModulo {
public:
    using TImprimir = void(NRW_STDCALL*)(TObject*);
    using TClassDll = const TnrwBaseDllClass*(NRW_STDCALL*)();

    explicit TModulo(const std::string& Caminho);
    ~TModulo();
    TModulo(const TModulo&) = delete;
    TModulo& operator=(const TModulo&) = delete;

    const std::string& Caminho() const { return FCaminho; }

    // The module's exports, called as a payroll host calls them.
    void Imprimir(TObject* Relatorio) const { FImprimir(Relatorio); }
    const TnrwBaseDllClass* ClassDll() const { return FClassDll(); }

private:
    std::string FCaminho;
    void* FHandle = nullptr;
    TImprimir FImprimir = nullptr;
    TClassDll FClassDll = nullptr;
};
