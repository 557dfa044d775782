#include "refhost/Modulo.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "refhost/arquivos/ErroSistema.h"

namespace {

// dlopen searches the library path for a name without a slash; the user means the file in the current folder.
std::string CaminhoParaDlopen(const std::string& Caminho)
{
    return Caminho.find('/') == std::string::npos ? "./" + Caminho : Caminho;
}

std::string UltimoErroDl()
{
    const char* Erro = dlerror();
    return Erro != nullptr ? Erro : "motivo desconhecido";
}

}  // namespace

TModulo::TModulo(const std::string& Caminho) : FCaminho(Caminho)
{
    struct stat Info {};
    if (stat(Caminho.c_str(), &Info) != 0) {
        throw Exception("Módulo '" + Caminho + "': " + DescricaoErro(errno) + ".");
    }
    if (!S_ISREG(Info.st_mode)) {
        throw Exception("Módulo '" + Caminho + "': não é um arquivo.");
    }
    // Every symbol is bound now, so a module built against another nhost fails here and not halfway through a run.
    FHandle = dlopen(CaminhoParaDlopen(Caminho).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) {
        throw Exception("Módulo '" + Caminho + "': não é um módulo carregável (" + UltimoErroDl() + ").");
    }
    // dlsym gives an object pointer; POSIX guarantees that it converts to the function it names.
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): that conversion is what the loader hands out
    FImprimir = reinterpret_cast<TImprimir>(dlsym(FHandle, "Imprimir"));
    FClassDll = reinterpret_cast<TClassDll>(dlsym(FHandle, "ClassDll"));
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    std::vector<std::string> Faltam;
    if (FImprimir == nullptr) {
        Faltam.emplace_back("Imprimir");
    }
    if (FClassDll == nullptr) {
        Faltam.emplace_back("ClassDll");
    }
    if (!Faltam.empty()) {
        dlclose(FHandle);
        FHandle = nullptr;
        const std::string Nomes = Faltam.size() == 2 ? "Imprimir e ClassDll" : Faltam.front();
        throw Exception("Módulo '" + Caminho + "': não exporta " + Nomes + ", não é um módulo de relatório.");
    }
}

TModulo::~TModulo()
{
    if (FHandle != nullptr) {
        dlclose(FHandle);
    }
}
