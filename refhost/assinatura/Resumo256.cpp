/*
 * Runs OpenSSL's EVP digest in its three required steps (start, feed, finish) over one context,
 * turning a refusal at any step into an Exception; the smart pointer frees the context on those
 * paths too.
 */
#include "refhost/assinatura/Resumo256.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "platform/TObject.h"

namespace {

using TContexto = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

TContexto Iniciar()
{
    TContexto Contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!Contexto || EVP_DigestInit_ex(Contexto.get(), EVP_sha256(), nullptr) != 1) {
        throw Exception("Não foi possível calcular o SHA-256: o OpenSSL recusou o resumo.");
    }
    return Contexto;
}

void Acrescentar(EVP_MD_CTX* Contexto, const char* Dados, std::size_t Tamanho)
{
    if (EVP_DigestUpdate(Contexto, Dados, Tamanho) != 1) {
        throw Exception("Não foi possível calcular o SHA-256: o OpenSSL recusou os dados.");
    }
}

std::string Terminar(EVP_MD_CTX* Contexto)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> Resumo{};
    unsigned int Tamanho = 0;
    if (EVP_DigestFinal_ex(Contexto, Resumo.data(), &Tamanho) != 1) {
        throw Exception("Não foi possível calcular o SHA-256: o OpenSSL não terminou o resumo.");
    }
    constexpr const char* Hexa = "0123456789abcdef";
    std::string Texto;
    // High half first, two digits a byte: 0xA7 gives "a7" and 0x05 gives "05", so SHA-256's 32
    // bytes make 64 characters.
    for (unsigned int I = 0; I < Tamanho; ++I) {
        Texto += Hexa[Resumo[I] >> 4U];
        Texto += Hexa[Resumo[I] & 0xFU];
    }
    return Texto;
}

}  // namespace

std::string Sha256DeTexto(const std::string& Dados)
{
    const TContexto Contexto = Iniciar();
    // The size is passed along, so zero bytes inside Dados are digested too.
    Acrescentar(Contexto.get(), Dados.data(), Dados.size());
    return Terminar(Contexto.get());
}
