// An output that stops taking what is written (a full disk, a file at its size limit): the run stops at the first
// write that fails, with exit 1 and a message naming the output and the reason, and whatever was written before is
// kept: in the device itself, or beside the file that it was to replace, under a name the message gives.
#include <sstream>

#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"

namespace {

const char* const FormularioMinimo = "[secao 12]\ncaixa 10 10 190 10 | 01 | Contrato {c:CodigoFuncContr} | {p:C0}\n";

// Forty contracts, each with an event that has no line on the form and so gives a warning on stderr as the
// contract is printed: the count of warnings tells how far a run got.
const char* const ContratosComAviso = R"(
    WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 80)
    INSERT INTO Linha (CodigoFuncContr, ValorEvento, CampoRescisao, CodigoEvento)
    SELECT (I + 1) / 2, I, CASE I % 2 WHEN 1 THEN 29 ELSE 0 END, CASE I % 2 WHEN 1 THEN 100 ELSE 150 END FROM N;
)";
constexpr int ContratosComAvisoTotal = 40;

// The warnings stderr tells of: a line each, or as many as a grouped line says ("aviso: TEXTO (40 vezes ...").
std::size_t Avisos(const std::string& Stderr)
{
    std::size_t Total = 0;
    std::istringstream Linhas(Stderr);
    for (std::string Linha; std::getline(Linhas, Linha);) {
        if (Linha.rfind("aviso: ", 0) != 0) {
            continue;
        }
        const auto Vezes = Linha.find(" vezes");
        const auto Abre = Linha.rfind(" (", Vezes);
        Total += Vezes == std::string::npos || Abre == std::string::npos
                     ? 1
                     : std::stoul(Linha.substr(Abre + 2, Vezes - Abre - 2));
    }
    return Total;
}

std::string UltimaLinha(const std::string& Texto)
{
    const std::string SemFim = !Texto.empty() && Texto.back() == '\n' ? Texto.substr(0, Texto.size() - 1) : Texto;
    const auto Inicio = SemFim.rfind('\n');
    return Inicio == std::string::npos ? SemFim : SemFim.substr(Inicio + 1);
}

struct TCasoDiscoCheio {
    const char* Formato;
    bool PelaSaidaPadrao;  // stdout redirected to /dev/full, or --saida /dev/full
};

void PrintTo(const TCasoDiscoCheio& Caso, std::ostream* Saida)
{
    *Saida << Caso.Formato << (Caso.PelaSaidaPadrao ? " > /dev/full" : " --saida /dev/full");
}

class DiscoCheio : public ::testing::TestWithParam<TCasoDiscoCheio> {};

TEST_P(DiscoCheio, ParaNaPrimeiraEscritaQueFalhaESai1DizendoPorque)
{
    const TPastaTemporaria Pasta;
    EscreverArquivo(Pasta.Caminho("minimo.modelo"), ModeloMinimo);
    EscreverArquivo(Pasta.Caminho("minimo.formulario"), FormularioMinimo);
    std::vector<std::string> Argumentos = {
        "--banco",  CriarBanco(Pasta, ContratosComAviso), "--formato",    GetParam().Formato,
        "--modelo", Pasta.Caminho("minimo.modelo"),       "--formulario", Pasta.Caminho("minimo.formulario")};
    TAmbiente Ambiente;
    if (GetParam().PelaSaidaPadrao) {
        Ambiente.Stdout = "/dev/full";
    } else {
        Argumentos.insert(Argumentos.end(), {"--saida", "/dev/full"});
    }

    const TResultado Resultado = ExecutarNrwhostEm(Ambiente, Argumentos);

    EXPECT_EQ(Resultado.Saida, 1) << Resultado.Stderr;
    const std::string Destino = GetParam().PelaSaidaPadrao ? "na saída padrão" : "em '/dev/full'";
    EXPECT_EQ(UltimaLinha(Resultado.Stderr), "erro: Não foi possível escrever " + Destino + ": não há espaço no disco.")
        << Resultado.Stderr;
    // The first contract may give its warning before its first line is written; the others are never reached.
    EXPECT_LE(Avisos(Resultado.Stderr), 1u) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stderr.find("erro: "), Resultado.Stderr.rfind("erro: ")) << Resultado.Stderr;
}

INSTANTIATE_TEST_SUITE_P(Falhas, DiscoCheio,
                         ::testing::Values(TCasoDiscoCheio{"texto", false}, TCasoDiscoCheio{"texto", true},
                                           TCasoDiscoCheio{"html", false}, TCasoDiscoCheio{"html", true},
                                           TCasoDiscoCheio{"pdf", false}, TCasoDiscoCheio{"pdf", true},
                                           TCasoDiscoCheio{"jsonl", false}, TCasoDiscoCheio{"jsonl", true}),
                         [](const auto& Caso) {
                             return std::string(Caso.param.Formato) +
                                    (Caso.param.PelaSaidaPadrao ? "NaSaidaPadrao" : "NoArquivo");
                         });

// Nothing to write, nothing to fail; and the fixture does give a warning for every contract.
TEST(DiscoCheio, SemNadaParaEscreverVaiAteOFim)
{
    const TPastaTemporaria Pasta;
    TAmbiente Ambiente;
    Ambiente.Stdout = "/dev/full";
    const TResultado Resultado =
        ExecutarNrwhostEm(Ambiente, {"--banco", CriarBanco(Pasta, ContratosComAviso), "--formato", "nenhum"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(Avisos(Resultado.Stderr), static_cast<std::size_t>(ContratosComAvisoTotal));
}

// What nrwhost answers without a print request must reach its reader too, or say why it did not.
class RespostaNaSaidaCheia : public ::testing::TestWithParam<const char*> {};

TEST_P(RespostaNaSaidaCheia, Sai2DizendoPorque)
{
    TAmbiente Ambiente;
    Ambiente.Stdout = "/dev/full";
    const TResultado Resultado = ExecutarNrwhostEm(Ambiente, {GetParam()});
    EXPECT_EQ(Resultado.Saida, 2) << Resultado.Stderr;
    EXPECT_EQ(UltimaLinha(Resultado.Stderr),
              "nrwhost: Não foi possível escrever na saída padrão: não há espaço no disco.");
}

INSTANTIATE_TEST_SUITE_P(Falhas, RespostaNaSaidaCheia, ::testing::Values("--help", "--versao"),
                         [](const auto& Caso) { return std::string(Caso.param).substr(2); });

// Contracts of one row each, no warnings, so that stderr stays small under the size limit too.
const char* const MuitosContratos = R"(
    WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 60)
    INSERT INTO Linha (CodigoFuncContr, ValorEvento) SELECT I, I FROM N;
)";

class ArquivoNoLimite : public ::testing::TestWithParam<const char*> {};

TEST_P(ArquivoNoLimite, GuardaTudoOQueCoubeESai1)
{
    const TPastaTemporaria Pasta;
    EscreverArquivo(Pasta.Caminho("minimo.modelo"), ModeloMinimo);
    const std::vector<std::string> Comuns = {"--banco",  CriarBanco(Pasta, MuitosContratos), "--formato", GetParam(),
                                             "--modelo", Pasta.Caminho("minimo.modelo")};
    auto ComSaida = [&](const std::string& Arquivo) {
        std::vector<std::string> Argumentos = Comuns;
        Argumentos.insert(Argumentos.end(), {"--saida", Arquivo});
        return Argumentos;
    };
    const std::string Inteiro = Pasta.Caminho("inteiro");
    ASSERT_EQ(ExecutarNrwhostEm({}, ComSaida(Inteiro)).Saida, 0);
    constexpr rlim_t Limite = 1000;
    ASSERT_GT(LerArquivo(Inteiro).size(), 2 * Limite);

    const std::string Cortado = Pasta.Caminho("cortado");
    TAmbiente Ambiente;
    Ambiente.LimiteArquivo = Limite;
    const TResultado Resultado = ExecutarNrwhostEm(Ambiente, ComSaida(Cortado));

    // An output cut short takes no name a reader would trust: what fitted is kept under a name that says so.
    const std::string Incompleto = Cortado + ".incompleto";
    EXPECT_EQ(Resultado.Saida, 1) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stderr, "erro: Não foi possível escrever em '" + Cortado +
                                    "': o arquivo chegou ao tamanho máximo permitido. Os recibos escritos até a falha "
                                    "estão em '" +
                                    Incompleto + "'.\n");
    EXPECT_FALSE(Existe(Cortado));
    EXPECT_EQ(LerArquivo(Incompleto), LerArquivo(Inteiro).substr(0, Limite));
}

INSTANTIATE_TEST_SUITE_P(Falhas, ArquivoNoLimite, ::testing::Values("texto", "jsonl"),
                         [](const auto& Info) { return std::string(Info.param); });

// What one failed run kept is not the next one's to replace: each keeps its receipts under a name of its own.
TEST(ArquivoNoLimite, UmaSegundaFalhaGuardaAoLadoDaPrimeira)
{
    const TPastaTemporaria Pasta;
    EscreverArquivo(Pasta.Caminho("minimo.modelo"), ModeloMinimo);
    const std::string Saida = Pasta.Caminho("recibos.txt");
    const std::vector<std::string> Argumentos = {
        "--banco", CriarBanco(Pasta, MuitosContratos), "--modelo", Pasta.Caminho("minimo.modelo"), "--saida", Saida};
    TAmbiente Ambiente;
    Ambiente.LimiteArquivo = 1000;
    ASSERT_EQ(ExecutarNrwhostEm(Ambiente, Argumentos).Saida, 1);
    const std::string Primeiro = Pasta.Caminho("recibos.incompleto.txt");
    EscreverArquivo(Primeiro, "o que a primeira guardou\n");

    const TResultado Segunda = ExecutarNrwhostEm(Ambiente, Argumentos);

    EXPECT_EQ(Segunda.Saida, 1) << Segunda.Stderr;
    const std::string Segundo = Pasta.Caminho("recibos.incompleto-2.txt");
    EXPECT_NE(Segunda.Stderr.find("estão em '" + Segundo + "'."), std::string::npos) << Segunda.Stderr;
    EXPECT_EQ(LerArquivo(Primeiro), "o que a primeira guardou\n");
    EXPECT_EQ(LerArquivo(Segundo).size(), 1000u);
    EXPECT_FALSE(Existe(Saida));
}

}  // namespace
