// Preloaded into nrwhost by the tests (LD_PRELOAD): writes a line to the file NRW_REGISTRO_GRAVACAO names for every
// fsync ("fsync PATH", the file or folder synced) and every rename ("rename FROM TO") nrwhost makes, in the order
// made, and then makes the call itself. What reaches the disk, and when, is otherwise invisible to a test.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/Exportacao.h"

namespace {

void Registrar(const std::string& Linha)
{
    const char* Registro = std::getenv("NRW_REGISTRO_GRAVACAO");  // NOLINT(concurrency-mt-unsafe): a test's tool
    if (Registro == nullptr) {
        return;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is declared so
    const int Arquivo = open(Registro, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (Arquivo < 0) {
        return;
    }
    const std::string Texto = Linha + "\n";
    static_cast<void>(!write(Arquivo, Texto.data(), Texto.size()));
    close(Arquivo);
}

std::string CaminhoDe(int Descritor)
{
    std::array<char, 4096> Alvo{};
    const std::string Ligacao = "/proc/self/fd/" + std::to_string(Descritor);
    const ssize_t Tamanho = readlink(Ligacao.c_str(), Alvo.data(), Alvo.size() - 1);
    return Tamanho > 0 ? std::string(Alvo.data(), static_cast<std::size_t>(Tamanho)) : std::string("?");
}

template <class TFuncao>
TFuncao Original(const char* Nome)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym gives every symbol as void*
    return reinterpret_cast<TFuncao>(dlsym(RTLD_NEXT, Nome));
}

}  // namespace

extern "C" {

NRW_EXPORT int fsync(int Descritor)
{
    static const auto Fsync = Original<int (*)(int)>("fsync");
    Registrar("fsync " + CaminhoDe(Descritor));
    return Fsync(Descritor);
}

NRW_EXPORT int rename(const char* De, const char* Para)
{
    static const auto Rename = Original<int (*)(const char*, const char*)>("rename");
    Registrar(std::string("rename ") + De + " " + Para);
    return Rename(De, Para);
}
}
