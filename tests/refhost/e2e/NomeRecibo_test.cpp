// The names of the receipts' files: what a clerk reads in them, what no file system refuses, and that two
// contracts never get one name.
#include "refhost/assinatura/NomeRecibo.h"

#include <set>

#include <gtest/gtest.h>

namespace {

struct TCasoNome {
    const char* Nome;
    TContratoRecibo Contrato;
    const char* Esperado;
};

class NomeRecibo : public ::testing::TestWithParam<TCasoNome> {};

TEST_P(NomeRecibo, EscreveCodigosEONomeSemAcentos)
{
    EXPECT_EQ(NomeArquivoRecibo(GetParam().Contrato, "pdf"), GetParam().Esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, NomeRecibo,
    ::testing::Values(
        TCasoNome{"Acentos", {"7", "2001", "", "José Antônio Pereira"}, "7_2001_Jose-Antonio-Pereira.pdf"},
        TCasoNome{
            "Complementar", {"1", "1503", "S", "Ana Lúcia Ferreira"}, "1_1503_complementar_Ana-Lucia-Ferreira.pdf"},
        TCasoNome{"LetrasDeOutrasLinguas", {"1", "9", "x", "Çà Ñü ÆØ ß"}, "1_9_complementar-x_Ca-Nu-AEO-ss.pdf"},
        // Separators and what leads out of a folder only separate words.
        TCasoNome{"CaminhoParaFora", {"1", "2", "", "../../etc/passwd\\x\t\"y\""}, "1_2_etc-passwd-x-y.pdf"},
        TCasoNome{"SemLetraLatina", {"1", "2", "", "李 明"}, "1_2_sem-nome.pdf"},
        TCasoNome{"NomeVazio", {"1", "2", "", ""}, "1_2_sem-nome.pdf"},
        // Codes keep only what is safe anywhere; the rest is written out, never dropped.
        TCasoNome{"CodigosComBarraESinal", {"A/B", "-3", "", "Rui"}, "~41~2F~42_-3_Rui.pdf"},
        TCasoNome{"CodigoVazio", {"", "2", "", "Rui"}, "~_2_Rui.pdf"}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

TEST(NomeRecibo, CortaNomesLongos)
{
    const std::string Nome = NomeArquivoRecibo({"1", "2", "", std::string(300, 'a') + " b"}, "txt");
    EXPECT_EQ(Nome, "1_2_" + std::string(60, 'a') + ".txt");
}

// Contracts that differ only where a reduction to safe characters could make them meet.
TEST(NomeRecibo, ContratosDiferentesNuncaTemOMesmoNome)
{
    const std::vector<TContratoRecibo> Contratos = {
        {"1", "2", "", "S"},
        {"1", "2", "S", ""},
        {"1", "2", "s", ""},
        {"1", "2", "~", ""},
        {"1", "2", "~7E", ""},
        {"1_2", "", "", ""},
        {"1", "_2", "", ""},
        {"a", "2", "", ""},
        {"A", "2", "", ""},
        {"1", "2", "S", "x"},
        {"1", "2_complementar", "", "x"},
        {"1", "2", "", "complementar_x"},
        {"1.", "2", "", ""},
        {"1", "2", " ", ""},
    };
    std::set<std::string> Nomes;
    for (const auto& Contrato : Contratos) {
        const std::string Nome = NomeArquivoRecibo(Contrato, "pdf");
        EXPECT_TRUE(Nomes.insert(Nome).second) << Nome;
        EXPECT_EQ(Nome.find('/'), std::string::npos) << Nome;
        EXPECT_NE(Nome.front(), '.') << Nome;
        for (const char C : Nome) {
            EXPECT_TRUE(C > ' ' && C < 0x7F) << Nome;
        }
    }
}

}  // namespace
