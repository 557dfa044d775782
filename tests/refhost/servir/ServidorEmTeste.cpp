#include "tests/refhost/servir/ServidorEmTeste.h"

TServidorEmTeste::TServidorEmTeste(const std::string& Banco, std::ostream* Registro)
    : FModelo(std::make_unique<TModelo>(TModelo::Carregar(std::string(NRW_EXEMPLO) + "/recibo.modelo"))),
      FFormulario(
          std::make_unique<TFormulario>(TFormulario::Carregar(std::string(NRW_EXEMPLO) + "/recibo.formulario"))),
      FModulo(std::make_unique<TModulo>(NRW_MODULO_ARQUIVO)),
      FFuncoes(std::make_unique<TFuncoesPorThread>()),
      FInstalacao(std::make_unique<TInstalacaoHostFuncoes>(*FFuncoes)),
      FServico(std::make_unique<TServicoImpressao>(Banco, *FModelo, *FFormulario, *FModulo))
{
    TConfiguracaoServidor Configuracao;
    Configuracao.Token = Token;
    Configuracao.ImpressoesSimultaneas = 3;
    FServidor = std::make_unique<TServidor>(*FServico, Configuracao, Registro);
    FAtendimento = std::thread([this] { FServidor->Servir(); });
}

TServidorEmTeste::~TServidorEmTeste()
{
    FServidor->Parar();
    FAtendimento.join();
    FServidor.reset();
    FServico.reset();
    FInstalacao.reset();
}

httplib::Client TServidorEmTeste::Cliente() const
{
    httplib::Client C("127.0.0.1", FServidor->Porta());
    C.set_read_timeout(std::chrono::seconds(60));
    return C;
}

httplib::Headers TServidorEmTeste::DaPagina() const
{
    return {{"Cookie", "nrw_acesso=" + Token}, {"Origin", "http://" + Host()}, {"Sec-Fetch-Site", "same-origin"}};
}

httplib::Result TServidorEmTeste::Postar(const std::string& Caminho,
                                         const httplib::MultipartFormDataItems& Campos) const
{
    return Postar(Caminho, Campos, DaPagina());
}

httplib::Result TServidorEmTeste::Postar(const std::string& Caminho, const httplib::MultipartFormDataItems& Campos,
                                         const httplib::Headers& Cabecalhos) const
{
    return Cliente().Post(Caminho.c_str(), Cabecalhos, Campos);
}

httplib::MultipartFormDataItems Empresa7(const std::vector<std::string>& Contratos)
{
    httplib::MultipartFormDataItems Campos = {{"consulta", "ReciboRescisaoEmpresa", "", ""},
                                              {"param", "pCodigoEmpresa=7", "", ""}};
    if (!Contratos.empty()) {
        Campos.push_back({"selecao", "escolhidos", "", ""});
        for (const std::string& Contrato : Contratos) {
            Campos.push_back({"contrato", Contrato, "", ""});
        }
    }
    return Campos;
}
