// The print service on its own, without HTTP: a document, or the per-contract files together, that outgrow the
// limit end the run, told why, and the private folder of the per-contract files is gone however the run ended.
#include "refhost/servir/ServicoImpressao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "host/FuncoesHost.h"
#include "refhost/dados/BancoSQLite.h"
#include "refhost/servir/FuncoesPorThread.h"

namespace {

// The sample database, the template, the form and the module of a service, in a folder of the test's that is
// also where temporary folders go.
class ServicoImpressao : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Pasta / "tmp");
        setenv("TMPDIR", (Pasta / "tmp").c_str(), 1);
        std::ifstream Script(std::string(NRW_EXEMPLO) + "/exemplo.sql");
        std::ostringstream Texto;
        Texto << Script.rdbuf();
        TBancoSQLite::CriarDeScript(Banco, Texto.str());
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        std::filesystem::remove_all(Pasta);
    }

    const std::filesystem::path Pasta =
        std::filesystem::temp_directory_path() / ("nrw-servico-" + std::to_string(::getpid()));
    const std::string Banco = (Pasta / "exemplo.db").string();
    const TModelo Modelo = TModelo::Carregar(std::string(NRW_EXEMPLO) + "/recibo.modelo");
    const TFormulario Formulario = TFormulario::Carregar(std::string(NRW_EXEMPLO) + "/recibo.formulario");
    const TModulo Modulo{NRW_MODULO_ARQUIVO};
    TFuncoesPorThread Funcoes;
    const TInstalacaoHostFuncoes Instalacao{Funcoes};
    const TPedidoImpressao Pedido{"ReciboRescisaoEmpresa", {{"pCodigoEmpresa", "7"}}, std::nullopt};
};

TEST_F(ServicoImpressao, UmDocumentoMaiorQueOLimiteParaEDizPorQue)
{
    const TServicoImpressao Folgado(Banco, Modelo, Formulario, Modulo);
    const TImpressao Inteira = Folgado.Imprimir(Pedido, "html");
    ASSERT_FALSE(Inteira.Falha) << *Inteira.Falha;
    ASSERT_GT(Inteira.Documento.size(), 20U * 1024);

    const TServicoImpressao Apertado(Banco, Modelo, Formulario, Modulo, 20U * 1024);
    const TImpressao Cortada = Apertado.Imprimir(Pedido, "html");
    EXPECT_EQ(Cortada.Falha, "O documento passou de 20 KB e foi interrompido; escolha menos contratos.");
    EXPECT_LE(Cortada.Documento.size(), 20U * 1024);
    EXPECT_EQ(Inteira.Documento.substr(0, Cortada.Documento.size()), Cortada.Documento)
        << "what was kept is the start of the whole document";
}

TEST_F(ServicoImpressao, OsArquivosPorContratoParamNoLimiteEAPastaPrivadaSaiSempre)
{
    const auto Pastas = [&] {
        return std::distance(std::filesystem::directory_iterator(Pasta / "tmp"), std::filesystem::directory_iterator());
    };
    const TServicoImpressao Folgado(Banco, Modelo, Formulario, Modulo);
    const TImpressao Inteira = Folgado.ImprimirPorContrato(Pedido, "recibos");
    ASSERT_FALSE(Inteira.Falha) << *Inteira.Falha;
    EXPECT_EQ(Inteira.Documento.substr(0, 2), "PK");
    EXPECT_EQ(Inteira.Recibos, 2);
    EXPECT_EQ(Pastas(), 0);

    // Each receipt's PDF is about 32 KB: the second passes 40 KB.
    const TServicoImpressao Apertado(Banco, Modelo, Formulario, Modulo, 40U * 1024);
    const TImpressao Cortada = Apertado.ImprimirPorContrato(Pedido, "recibos");
    EXPECT_EQ(Cortada.Falha, "O conjunto dos arquivos passou de 40 KB e foi interrompido; escolha menos contratos.");
    EXPECT_EQ(Cortada.Documento, "");
    EXPECT_EQ(Pastas(), 0);

    // Refused before the run, as the command line refuses it.
    const TImpressao Recusada = Folgado.ImprimirPorContrato({"ReciboRescisaoEmpresa", {}, std::nullopt}, "recibos");
    ASSERT_EQ(Recusada.Problemas.size(), 1U);
    EXPECT_THAT(Recusada.Problemas[0], ::testing::HasSubstr("pede o parâmetro pCodigoEmpresa"));
    EXPECT_EQ(Pastas(), 0);
}

}  // namespace
