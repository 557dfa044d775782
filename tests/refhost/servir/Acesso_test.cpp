// Who may use the page: the token, its comparison, the cookie, the hosts and the origin of a request.
#include "refhost/servir/Acesso.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// Twenty draws go into a set, which drops duplicates, so the final size of 20 holds only if no two
// tokens matched. The check is on repetition, not on how random the digits are.
TEST(Acesso, OTokenSao64DigitosHexadecimaisDiferentesACadaVez)
{
    std::set<std::string> Vistos;
    for (int I = 0; I < 20; ++I) {
        const std::string Token = GerarToken();
        // MatchesRegex must match the whole string, so a token of 63 or 65 digits fails, and so
        // does one with upper-case digits.
        EXPECT_THAT(Token, ::testing::MatchesRegex("[0-9a-f]{64}"));
        Vistos.insert(Token);
    }
    EXPECT_EQ(Vistos.size(), 20U);
}

TEST(Acesso, ComparacaoEmTempoConstante)
{
    struct TCaso {
        std::string A, B;
        bool Iguais;
    };
    // Only the answer is checked here, not the time taken. The unequal lengths come in both
    // orders, so neither argument may be treated as the longer one. The last row gives its length,
    // 4, to keep the trailing NUL: without it the string would end at "abc" and equal the first.
    const TCaso Casos[] = {
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"", "", true},
        {"", "a", false},
        {"abc", std::string("abc\0", 4), false},
    };
    for (const TCaso& Caso : Casos) {
        EXPECT_EQ(IguaisEmTempoConstante(Caso.A, Caso.B), Caso.Iguais) << Caso.A << " / " << Caso.B;
    }
}

TEST(Acesso, ValorDoCookieDeAcesso)
{
    EXPECT_EQ(ValorCookie("nrw_acesso=abc", "nrw_acesso"), "abc");
    EXPECT_EQ(ValorCookie("tema=escuro; nrw_acesso=abc; x=1", "nrw_acesso"), "abc");
    // The cookie's name has to match whole: this row has a longer name that begins with the wanted
    // one, and the next a name that ends with it.
    EXPECT_EQ(ValorCookie("nrw_acesso_velho=zzz; nrw_acesso=abc", "nrw_acesso"), "abc");
    EXPECT_EQ(ValorCookie("xnrw_acesso=abc", "nrw_acesso"), std::nullopt);
    EXPECT_EQ(ValorCookie("", "nrw_acesso"), std::nullopt);
}

TEST(Acesso, CookieSoDoProprioSiteESemScript)
{
    const std::string Cookie = CookieDeAcesso("abc");
    EXPECT_THAT(Cookie, ::testing::StartsWith("nrw_acesso=abc;"));
    EXPECT_THAT(Cookie, ::testing::HasSubstr("HttpOnly"));
    EXPECT_THAT(Cookie, ::testing::HasSubstr("SameSite=Strict"));
}

TEST(Acesso, HostsPermitidos)
{
    // ElementsAre checks the order too: the address given comes first. A loopback address brings
    // its two other names along, while any other address stands alone.
    EXPECT_THAT(HostsPermitidos("127.0.0.1", 8080),
                ::testing::ElementsAre("127.0.0.1:8080", "localhost:8080", "[::1]:8080"));
    EXPECT_THAT(HostsPermitidos("::1", 8080), ::testing::ElementsAre("[::1]:8080", "localhost:8080", "127.0.0.1:8080"));
    EXPECT_THAT(HostsPermitidos("192.168.0.10", 80), ::testing::ElementsAre("192.168.0.10:80"));
    EXPECT_THAT(HostsPermitidos("fe80::1", 81), ::testing::ElementsAre("[fe80::1]:81"));
}

TEST(Acesso, PedidoDaPropriaPagina)
{
    const std::vector<std::string> Hosts = HostsPermitidos("127.0.0.1", 8080);
    struct TCaso {
        std::optional<std::string> Origin, Site;
        bool Aceito;
    };
    // The origin has to match scheme, host and port, so port 8081 and https both fail. "null" is
    // text that a browser can send, not a missing header, and is refused. A cross-site value is
    // enough to refuse even with no origin.
    const TCaso Casos[] = {
        {"http://127.0.0.1:8080", "same-origin", true},
        {"http://localhost:8080", std::nullopt, true},
        {std::nullopt, std::nullopt, true},  // not a browser: the cookie alone speaks for it
        {"http://127.0.0.1:8081", "same-site", false},
        {"http://evil.example", "cross-site", false},
        {"null", std::nullopt, false},
        {std::nullopt, "cross-site", false},
        {"https://127.0.0.1:8080", std::nullopt, false},
    };
    for (const TCaso& Caso : Casos) {
        EXPECT_EQ(PedidoDaPropriaPagina(Caso.Origin, Caso.Site, Hosts), Caso.Aceito)
            << Caso.Origin.value_or("-") << " " << Caso.Site.value_or("-");
    }
}

}  // namespace
