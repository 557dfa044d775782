/*
 * Makes the access token, compares texts without an early exit, writes and reads the cookie that
 * carries the token, and decides which addresses count as the server's own. The functions keep no
 * state; CookieDeAcesso takes the cookie's name from NomeCookieAcesso, and PedidoDaPropriaPagina
 * expects host and port texts in the form HostsPermitidos builds.
 */
#include "refhost/servir/Acesso.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

#include "platform/TObject.h"
#include "refhost/arquivos/ErroSistema.h"

std::string GerarToken()
{
    std::array<unsigned char, 32> Bytes{};
    std::size_t Lidos = 0;
    // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop goes on
    // from Lidos until all 32 are there.
    while (Lidos < Bytes.size()) {
        const ssize_t N = getrandom(Bytes.data() + Lidos, Bytes.size() - Lidos, 0);
        if (N < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Exception("Não foi possível gerar o código de acesso: " + DescricaoErro(errno) + ".");
        }
        Lidos += static_cast<std::size_t>(N);
    }
    constexpr const char* Digitos = "0123456789abcdef";
    std::string Token;
    Token.reserve(Bytes.size() * 2);
    for (const unsigned char Byte : Bytes) {
        // The high half goes first: the byte 0x3A becomes "3a".
        Token += Digitos[Byte >> 4U];
        Token += Digitos[Byte & 0x0FU];
    }
    return Token;
}

bool IguaisEmTempoConstante(std::string_view A, std::string_view B)
{
    // Every byte of the longer one is looked at, whatever the lengths, and no early exit tells where they differ.
    const std::size_t Tamanho = std::max(A.size(), B.size());
    // The lengths are compared apart because a missing byte is read as 0 below; without this, "ab"
    // would equal "ab" followed by a zero byte. Later steps only add bits, so a difference once
    // noted stays.
    unsigned Diferenca = A.size() == B.size() ? 0U : 1U;
    for (std::size_t I = 0; I < Tamanho; ++I) {
        const auto X = static_cast<unsigned char>(I < A.size() ? A[I] : 0);
        const auto Y = static_cast<unsigned char>(I < B.size() ? B[I] : 0);
        Diferenca |= static_cast<unsigned>(X ^ Y);
    }
    return Diferenca == 0;
}

std::optional<std::string> ValorCookie(std::string_view Cabecalho, std::string_view Nome)
{
    while (!Cabecalho.empty()) {
        const std::size_t Fim = Cabecalho.find(';');
        std::string_view Par = Cabecalho.substr(0, Fim);
        // What follows the semicolon is kept for the next turn; after the last pair the header
        // becomes empty, which ends the loop.
        Cabecalho = Fim == std::string_view::npos ? std::string_view() : Cabecalho.substr(Fim + 1);
        while (!Par.empty() && Par.front() == ' ') {
            Par.remove_prefix(1);
        }
        const std::size_t Igual = Par.find('=');
        // The whole name must match, case included, and the first match wins. The value runs from
        // the first equals sign, so it may hold others: "a=b=c" gives "b=c".
        if (Igual != std::string_view::npos && Par.substr(0, Igual) == Nome) {
            return std::string(Par.substr(Igual + 1));
        }
    }
    return std::nullopt;
}

std::string CookieDeAcesso(const std::string& Token)
{
    return std::string(NomeCookieAcesso) + "=" + Token + "; Path=/; HttpOnly; SameSite=Strict";
}

std::vector<std::string> HostsPermitidos(const std::string& Endereco, int Porta)
{
    const std::string Sufixo = ":" + std::to_string(Porta);
    std::vector<std::string> Hosts;
    if (Endereco == "127.0.0.1" || Endereco == "localhost") {
        Hosts = {"127.0.0.1" + Sufixo, "localhost" + Sufixo, "[::1]" + Sufixo};
    } else if (Endereco == "::1") {
        Hosts = {"[::1]" + Sufixo, "localhost" + Sufixo, "127.0.0.1" + Sufixo};
    } else if (Endereco.find(':') != std::string::npos) {
        // A colon here means an IPv6 address, which needs brackets to keep it apart from the port:
        // "fe80::1" on 8080 gives "[fe80::1]:8080".
        Hosts = {"[" + Endereco + "]" + Sufixo};
    } else {
        Hosts = {Endereco + Sufixo};
    }
    return Hosts;
}

bool PedidoDaPropriaPagina(const std::optional<std::string>& Origin, const std::optional<std::string>& SecFetchSite,
                           const std::vector<std::string>& Hosts)
{
    if (SecFetchSite && *SecFetchSite != "same-origin" && *SecFetchSite != "none") {
        return false;
    }
    if (Origin) {
        return std::any_of(Hosts.begin(), Hosts.end(),
                           [&](const std::string& Host) { return *Origin == "http://" + Host; });
    }
    return true;
}
