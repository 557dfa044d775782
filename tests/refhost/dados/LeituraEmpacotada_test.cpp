// The rows a parallel print packs straight from SQLite's row read back exactly as the cursor gives them: every
// kind of value (huge integers, reals, NULL, empty texts, texts with NUL bytes, a BLOB's bytes), on the first row,
// which was read before the packing began, and on those after it; and the data set afterwards.
#include <gtest/gtest.h>

#include "tests/refhost/dados/BancoTemporario.h"
#include "tests/refhost/dados/LinhasDosDoisCaminhos.h"
#include "tests/suporte/TDataSetMemoria.h"

namespace {

const char* const Valores = R"(
    CREATE TABLE Valores (Id INTEGER PRIMARY KEY, Inteiro, Real, Texto);
    INSERT INTO Valores (Inteiro, Real, Texto) VALUES
        (9223372036854775807, 0.1, ''),
        (-9223372036854775808, -1e308, CAST(x'41004200' AS TEXT)),
        (NULL, 4.9e-324, 'Conceição'),
        (0, NULL, NULL),
        (-1, 2.5, x'00ff10'),
        (42, 1e15, '   ');
)";

const char* const Consulta = "SELECT Id, Inteiro, Real, Texto, Inteiro + 1.5 AS Soma FROM Valores ORDER BY Id";

TEST(LeituraEmpacotada, LinhasDoSQLiteEmpacotadasLidasComoOCursorAsDa)
{
    TBancoTemporario Banco(Valores);
    const TLinhasDosCaminhos Esperadas = LinhasPeloCursor(*Banco->AbrirSQL(Consulta, nullptr));
    ASSERT_EQ(Esperadas.size(), 6U);
    ASSERT_EQ(Esperadas[1][3], Variant(std::string("A\0B\0", 4)));

    const auto Dados = Banco->AbrirSQL(Consulta, nullptr);
    const TLinhasDosCaminhos Lidas = LinhasEmpacotadas(*Dados);
    EXPECT_EQ(Lidas, Esperadas);
    for (std::size_t Linha = 0; Linha < Lidas.size(); ++Linha) {
        for (std::size_t Coluna = 0; Coluna < Lidas[Linha].size(); ++Coluna) {
            EXPECT_EQ(Lidas[Linha][Coluna].Tipo(), Esperadas[Linha][Coluna].Tipo()) << Linha << ", " << Coluna;
        }
    }

    // Meanwhile the data set stood on no row; First starts it over, on its first row.
    EXPECT_TRUE(Dados->Eof());
    EXPECT_EQ(Dados->RecNo(), 0);
    EXPECT_TRUE(Dados->FieldByName("Texto").Value().EhNulo());
    Dados->Next();
    EXPECT_TRUE(Dados->Eof());
    EXPECT_EQ(LinhasPeloCursor(*Dados), Esperadas);
}

TEST(LeituraEmpacotada, UmaConsultaSemLinhasNaoEmpacotaNada)
{
    TBancoTemporario Banco(Valores);
    const auto Dados = Banco->AbrirSQL("SELECT * FROM Valores WHERE Id < 0", nullptr);
    EXPECT_TRUE(LinhasEmpacotadas(*Dados).empty());
}

// A data set that is no engine's cursor is packed from the values it gives.
TEST(LeituraEmpacotada, OutroConjuntoDeDadosEmpacotadoPelosSeusValores)
{
    TDataSetMemoria Dados({{"A", TTipoCampo::Inteiro}, {"B", TTipoCampo::Real}, {"C", TTipoCampo::Texto}},
                          {{1, 0.5, "x"}, {Variant::Nulo(), Variant::Nulo(), std::string("\0", 1)}, {-7, 3, ""}});
    const TLinhasDosCaminhos Esperadas = LinhasPeloCursor(Dados);
    EXPECT_EQ(LinhasEmpacotadas(Dados), Esperadas);
}

}  // namespace
