// The main query filtered by the report parameters: its named parameters take the values given with --param, so
// one stored query prints one company, one period or one contract.
#include <sstream>

#include <gtest/gtest.h>

#include "refhost/dados/BancoSQLite.h"
#include "tests/refhost/e2e/Apoio.h"

namespace {

// A line per receipt: company/contract, the complementary mark and the name.
const char* const ModeloDeContratos =
    "[secao 13]\n{c:CodigoEmpresa}/{c:CodigoFuncContr}{c:Complementar} {c:NomeEmpregado}\n";

struct TCasoFiltro {
    const char* Nome;
    std::vector<std::string> Opcoes;
    std::vector<std::string> Recibos;
};

class FiltroDoExemplo : public ::testing::TestWithParam<TCasoFiltro> {};

TEST_P(FiltroDoExemplo, ImprimeOsRecibosQueOFiltroEscolhe)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = Pasta.Caminho("exemplo.db");
    TBancoSQLite::CriarDeScript(Banco, LerArquivo(NRW_EXEMPLO "/exemplo.sql"));
    EscreverArquivo(Pasta.Caminho("contratos.modelo"), ModeloDeContratos);
    std::vector<std::string> Argumentos = {"--banco", Banco, "--modelo", Pasta.Caminho("contratos.modelo")};
    Argumentos.insert(Argumentos.end(), GetParam().Opcoes.begin(), GetParam().Opcoes.end());

    const TResultado Resultado = ExecutarNrwhost(Argumentos);

    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    std::vector<std::string> Recibos;
    std::istringstream Linhas(Resultado.Stdout);
    for (std::string Linha; std::getline(Linhas, Linha);) {
        if (!Linha.empty() && Linha[0] == '\f') {
            Linha.erase(0, 1);
        }
        if (!Linha.empty() && Linha[0] >= '0' && Linha[0] <= '9') {
            Recibos.push_back(Linha);
        }
    }
    EXPECT_EQ(Recibos, GetParam().Recibos) << Resultado.Stdout;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroDoExemplo,
    ::testing::Values(
        TCasoFiltro{"Todos",
                    {},
                    {"1/1501 Maria Aparecida Souza", "1/1502 João Carlos Pereira", "1/1503 Ana Lúcia Ferreira",
                     "1/1503S Ana Lúcia Ferreira", "7/2001 Carlos Eduardo Lima", "7/2002 Beatriz Santos Oliveira"}},
        TCasoFiltro{"UmaEmpresa",
                    {"--consulta", "ReciboRescisaoEmpresa", "--param", "pCodigoEmpresa=7"},
                    {"7/2001 Carlos Eduardo Lima", "7/2002 Beatriz Santos Oliveira"}},
        TCasoFiltro{"UmPeriodo",
                    {"--consulta", "ReciboRescisaoPeriodo", "--param", "pDataInicial=2024-03-01", "--param",
                     "pDataFinal=2024-04-30"},
                    {"1/1503 Ana Lúcia Ferreira", "1/1503S Ana Lúcia Ferreira", "7/2001 Carlos Eduardo Lima"}},
        TCasoFiltro{
            "UmContrato",
            {"--consulta", "ReciboRescisaoContrato", "--param", "pCodigoEmpresa=1", "--param", "pCodigoFuncContr=1502"},
            {"1/1502 João Carlos Pereira"}},
        // SQLite's names compare without regard to case, and so does the binding.
        TCasoFiltro{"NomeEmOutraCaixa",
                    {"--consulta", "ReciboRescisaoEmpresa", "--param", "PCODIGOEMPRESA=1"},
                    {"1/1501 Maria Aparecida Souza", "1/1502 João Carlos Pereira", "1/1503 Ana Lúcia Ferreira",
                     "1/1503S Ana Lúcia Ferreira"}}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

// A whole number reaches the query as an integer, so it matches an INTEGER column; a code with leading zeros
// stays a text and still matches its TEXT column.
TEST(ConsultaFiltrada, InteiroCasaComColunaInteiraEZerosAEsquerdaComTexto)
{
    const TPastaTemporaria Pasta;
    const std::string Banco = CriarBanco(Pasta, R"(
        INSERT INTO Linha (CodigoEmpresa, CodigoFuncContr, CodigoEstrut, ValorEvento) VALUES
            (7, 1, '007', 1), (7, 2, '008', 2), (8, 3, '007', 4);
        INSERT INTO ConsultaSQL SELECT 'Filtrada', replace(Texto, 'FROM Linha',
            'FROM Linha WHERE CodigoEmpresa = :pCodigoEmpresa AND CodigoEstrut = :pEstrutura')
          FROM ConsultaSQL WHERE Nome = 'ReciboRescisao';
    )");
    const TResultado Resultado = ExecutarNrwhost({"--banco", Banco, "--consulta", "Filtrada", "--formato", "jsonl",
                                                  "--param", "pCodigoEmpresa=7", "--param", "pEstrutura=007"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    const auto Trace = LerTrace(Resultado.Stdout);
    ASSERT_EQ(Secoes(Trace, 12).size(), 1u) << Resultado.Stdout;
    EXPECT_EQ(Secoes(Trace, 12)[0].Parametros.at("C0"), "             1,00");
    EXPECT_EQ(Resultado.Stderr, "");
}

}  // namespace
