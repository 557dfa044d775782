// Control characters from the database are shown, not obeyed: each case is a text and what a terminal gets.
#include "refhost/leiaute/TextoVisivel.h"

#include <gtest/gtest.h>

namespace {

// Shared by both suites below; Visivel is the result expected from whichever function the suite
// calls. The texts are std::string because one case holds a NUL byte, which would end a C string
// early. Nome goes unchanged into the GoogleTest name, so it must keep to ASCII letters and
// digits.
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
                      TCasoVisivel{"SequenciaCortada", "fim \xe2\x82", "fim \\xE2\\x82"},
                      // Bidirectional controls would make "evil" read "live" on a terminal that obeys them.
                      TCasoVisivel{"InversaoDaDireita", "\u202Elive", "\\u202Elive"},
                      TCasoVisivel{"IsolamentosEMarcas", "a\u2066b\u2069\u200Fc\u061C",
                                   "a\\u2066b\\u2069\\u200Fc\\u061C"},
                      TCasoVisivel{"HebraicoSemControles", "שלום", "שלום"}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

class DadoIsolado : public ::testing::TestWithParam<TCasoVisivel> {};

TEST_P(DadoIsolado, LidoNaOrdemEmQueEstaGuardado) { EXPECT_EQ(IsolarDado(GetParam().Texto), GetParam().Visivel); }

// Here directional controls are removed, not escaped. Text that holds right-to-left letters is
// then wrapped in U+2068 and U+2069; purely Latin text gets no wrapper, even if a control was
// taken out of it. Removal has to come first, since a U+2069 left in the data would close the
// added isolate early. Invalid bytes are kept.
INSTANTIATE_TEST_SUITE_P(
    Casos, DadoIsolado,
    ::testing::Values(TCasoVisivel{"LatinoComoEsta", "José & Filhos", "José & Filhos"},
                      TCasoVisivel{"InversaoRemovida", "\u202Elive", "live"},
                      TCasoVisivel{"EmbutimentoEMarcasRemovidos", "a\u202Ab\u202C\u200Ec\u200F", "abc"},
                      TCasoVisivel{"IsolamentosDoDadoRemovidos", "\u2067x\u2069\u2069", "x"},
                      TCasoVisivel{"HebraicoIsolado", "Nome שלום", "\u2068Nome שלום\u2069"},
                      TCasoVisivel{"ArabeComControlesIsolado", "\u202Bمرحبا\u202C 12", "\u2068مرحبا 12\u2069"},
                      TCasoVisivel{"BytesInvalidosMantidos", "a\xFF\u202Eb",
                                   "a\xFF"
                                   "b"}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

}  // namespace
