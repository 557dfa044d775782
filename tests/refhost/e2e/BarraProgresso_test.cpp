// The terminal's progress bar: drawn at once, then at most every fifth of a second, and cleared without a trace.
#include "refhost/BarraProgresso.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class BarraProgresso : public ::testing::Test {
protected:
    std::ostringstream Terminal;
    std::chrono::steady_clock::time_point Agora{};
    // Declared after what it writes to and reads from, so it is built after them and gone before them.
    TBarraProgresso Barra{Terminal, [this] { return Agora; }};

    int Desenhos() const
    {
        int Vezes = 0;
        const std::string Texto = Terminal.str();
        for (auto Pos = Texto.find("linhas"); Pos != std::string::npos; Pos = Texto.find("linhas", Pos + 1)) {
            ++Vezes;
        }
        return Vezes;
    }
};

TEST_F(BarraProgresso, DesenhaAPrimeiraVezEDepoisNoMaximoCincoPorSegundo)
{
    Barra.Atualizar(1, 100);
    EXPECT_EQ(Desenhos(), 1);
    Agora += 199ms;
    Barra.Atualizar(2, 100);
    EXPECT_EQ(Desenhos(), 1);
    Agora += 1ms;
    Barra.Atualizar(3, 100);
    EXPECT_EQ(Desenhos(), 2);
    EXPECT_NE(Terminal.str().find("3/100 linhas (3%)"), std::string::npos) << Terminal.str();
}

TEST_F(BarraProgresso, ApagarLimpaALinhaUmaVezEORitmoContinua)
{
    Barra.Atualizar(1, 10);
    Barra.Apagar();
    Barra.Apagar();
    EXPECT_EQ(Terminal.str(), "\r\033[K" + TBarraProgresso::Texto(1, 10) + "\r\033[K");
    Barra.Atualizar(2, 10);
    EXPECT_EQ(Desenhos(), 1);
}

TEST(BarraProgressoTexto, EnchePelaFracaoFeita)
{
    EXPECT_EQ(TBarraProgresso::Texto(0, 4), "[..............................] 0/4 linhas (0%)");
    EXPECT_EQ(TBarraProgresso::Texto(2, 4), "[###############...............] 2/4 linhas (50%)");
    EXPECT_EQ(TBarraProgresso::Texto(4, 4), "[##############################] 4/4 linhas (100%)");
}

}  // namespace
