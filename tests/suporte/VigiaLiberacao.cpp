#include "tests/suporte/VigiaLiberacao.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

struct TVigiado {
    const void* Endereco = nullptr;
    bool Liberado = false;
};

// Plain storage, zero before any constructor runs: operator delete may be called during static initialisation.
// The scripted host runs on one thread, as the plug-in does.
std::array<TVigiado, 16> GVigiados{};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::size_t GProximo = 0;              // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

void NotarLiberacao(const void* Endereco) noexcept
{
    if (Endereco == nullptr) {
        return;
    }
    for (TVigiado& Vigiado : GVigiados) {
        if (Vigiado.Endereco == Endereco) {
            Vigiado.Liberado = true;
        }
    }
}

void* Alocar(std::size_t Tamanho) noexcept { return std::malloc(Tamanho == 0 ? 1 : Tamanho); }

}  // namespace

void VigiarLiberacao(const void* Endereco)
{
    for (TVigiado& Vigiado : GVigiados) {
        if (Vigiado.Endereco == Endereco) {
            Vigiado.Liberado = false;
            return;
        }
    }
    GVigiados[GProximo] = {Endereco, false};
    GProximo = (GProximo + 1) % GVigiados.size();
}

bool Liberado(const void* Endereco)
{
    for (const TVigiado& Vigiado : GVigiados) {
        if (Vigiado.Endereco == Endereco) {
            return Vigiado.Liberado;
        }
    }
    return false;
}

// The replaceable scalar forms; the array forms of the runtime forward to them.
void* operator new(std::size_t Tamanho)
{
    if (void* Memoria = Alocar(Tamanho)) {
        return Memoria;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t Tamanho, const std::nothrow_t& /*unused*/) noexcept { return Alocar(Tamanho); }

void operator delete(void* Memoria) noexcept
{
    NotarLiberacao(Memoria);
    std::free(Memoria);
}

void operator delete(void* Memoria, std::size_t /*Tamanho*/) noexcept
{
    NotarLiberacao(Memoria);
    std::free(Memoria);
}

void operator delete(void* Memoria, const std::nothrow_t& /*unused*/) noexcept
{
    NotarLiberacao(Memoria);
    std::free(Memoria);
}
