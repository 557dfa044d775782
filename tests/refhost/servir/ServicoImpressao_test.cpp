// The print service on its own, without HTTP: a document that outgrows its limit ends the run, told why.
#include "refhost/servir/ServicoImpressao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "host/FuncoesHost.h"
#include "refhost/dados/BancoSQLite.h"
#include "refhost/servir/FuncoesPorThread.h"

namespace {

TEST(ServicoImpressao, UmDocumentoMaiorQueOLimiteParaEDizPorQue)
{
    const std::filesystem::path Pasta =
        std::filesystem::temp_directory_path() / ("nrw-servico-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Pasta);
    const std::string Banco = (Pasta / "exemplo.db").string();
    std::ifstream Script(std::string(NRW_EXEMPLO) + "/exemplo.sql");
    std::ostringstream Texto;
    Texto << Script.rdbuf();
    TBancoSQLite::CriarDeScript(Banco, Texto.str());
    const TModelo Modelo = TModelo::Carregar(std::string(NRW_EXEMPLO) + "/recibo.modelo");
    const TFormulario Formulario = TFormulario::Carregar(std::string(NRW_EXEMPLO) + "/recibo.formulario");
    const TModulo Modulo(NRW_MODULO_ARQUIVO);
    TFuncoesPorThread Funcoes;
    const TInstalacaoHostFuncoes Instalacao(Funcoes);
    const TPedidoImpressao Pedido{"ReciboRescisaoEmpresa", {{"pCodigoEmpresa", "7"}}, std::nullopt};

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
    std::filesystem::remove_all(Pasta);
}

}  // namespace
