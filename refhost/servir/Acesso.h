// Who may use the clerk's page: the holder of the access token nrwhost servir printed, from this machine's own
// browser. The token comes once in the address and then lives in a cookie the page's scripts cannot read; every
// request names one of the server's own addresses in Host (a DNS name that turns into 127.0.0.1 does not reach us),
// and a request that changes anything comes from the page itself, never from another site.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// 32 bytes from the system's random source, as 64 lower-case hexadecimal digits. Raises Exception when the
// source fails.
std::string GerarToken();

// Whether A and B are the same text, in a time that depends only on their lengths, so that the time of a refusal
// tells nothing of how much of a guess was right.
bool IguaisEmTempoConstante(std::string_view A, std::string_view B);

// The value of the cookie Nome in a Cookie header ("a=1; nrw_acesso=XYZ"); absent when it is not there.
std::optional<std::string> ValorCookie(std::string_view Cabecalho, std::string_view Nome);

// The Set-Cookie header that keeps the token for the session: never sent by another site's requests, never read by
// a script, for every path of the server.
std::string CookieDeAcesso(const std::string& Token);
inline constexpr std::string_view NomeCookieAcesso = "nrw_acesso";

// The Host values a request may carry for a server on Endereco:Porta: the address itself first (the one to open),
// and for the loopback also "localhost" and the other loopback spelling, each with the port (a browser always
// sends it for a port other than 80).
std::vector<std::string> HostsPermitidos(const std::string& Endereco, int Porta);

// Whether a request that changes something comes from the page: Origin, when the browser sends it, must be the
// server's own (Origem, "http://127.0.0.1:8080" or one of the other permitted hosts); Sec-Fetch-Site, when sent,
// must be same-origin or none (typed in the address bar).
bool PedidoDaPropriaPagina(const std::optional<std::string>& Origin, const std::optional<std::string>& SecFetchSite,
                           const std::vector<std::string>& Hosts);
