// Control characters from the database are shown, not obeyed: each case is a text and what a terminal gets.
#include "refhost/TextoVisivel.h"

#include <gtest/gtest.h>

namespace {

struct TCasoVisivel {
    const char* Nome;
    std::string Texto;
    std::string Visivel;
};

class TextoVisivel : public ::testing::TestWithParam<TCasoVisivel> {};

TEST_P(TextoVisivel, ControlesEscapadosORestoIntacto)
{
    EXPECT_EQ(EscaparControles(GetParam().Texto), GetParam().Visivel);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TextoVisivel,
    ::testing::Values(TCasoVisivel{"AcentosETabENovaLinha", "João\tSão Paulo\nçã €", "João\tSão Paulo\nçã €"},
                      TCasoVisivel{"TituloDaJanela", "Ana\x1b]0;pwned\x07", "Ana\\x1B]0;pwned\\x07"},
                      TCasoVisivel{"RetornoEApagar", "a\rb\x7f\b", "a\\x0Db\\x7F\\x08"},
                      TCasoVisivel{"Nulo", std::string("a\0b", 3), "a\\x00b"},
                      TCasoVisivel{"ControleC1EmUtf8",
                                   "x\xc2\x9b"
                                   "2J",
                                   "x\\u009B2J"},
                      TCasoVisivel{"LatinoDepoisDosC1", "\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},
                      TCasoVisivel{"ByteSoltoDeOutraCodificacao", "Jo\xe3o \x9b", "Jo\\xE3o \\x9B"},
                      TCasoVisivel{"SequenciaCortada", "fim \xe2\x82", "fim \\xE2\\x82"}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

}  // namespace
