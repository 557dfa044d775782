/*
 * Runs the real HTTP server inside the test's process and gives the tests the means to talk to it.
 * The constructor builds the print service over the given database and the sample's files, then
 * serves from a thread of its own until the destructor stops it. Requests go through a new client
 * each time, by default with the headers the page would send. Two free functions complete the
 * round trip: one builds the form that is posted, the other unpacks the archive that comes back.
 */
#include "tests/refhost/servir/ServidorEmTeste.h"

#include <zip.h>

#include <array>

#include <gtest/gtest.h>

#include "refhost/assinatura/CaixaAssinatura.h"

TServidorEmTeste::TServidorEmTeste(const std::string& Banco, const TCertificadoAssinatura* Certificado,
                                   std::ostream* Registro)
    : FModelo(std::make_unique<TModelo>(TModelo::Carregar(std::string(NRW_EXEMPLO) + "/recibo.modelo"))),
      FFormulario(
          std::make_unique<TFormulario>(TFormulario::Carregar(std::string(NRW_EXEMPLO) + "/recibo.formulario"))),
      FModulo(std::make_unique<TModulo>(NRW_MODULO_ARQUIVO)),
      FFuncoes(std::make_unique<TFuncoesPorThread>()),
      FInstalacao(std::make_unique<TInstalacaoHostFuncoes>(*FFuncoes)),
      FServico(std::make_unique<TServicoImpressao>(Banco, *FModelo, *FFormulario, *FModulo))
{
    // Signing is set up before the server exists and its thread starts, so no request can find the
    // service without its certificate.
    if (Certificado != nullptr) {
        FServico->AssinarCom(*Certificado, *AreaDaAssinatura(*FFormulario));
    }
    TConfiguracaoServidor Configuracao;
    Configuracao.Token = Token;
    Configuracao.ImpressoesSimultaneas = 3;
    FServidor = std::make_unique<TServidor>(*FServico, Configuracao, Registro);
    FAtendimento = std::thread([this] { FServidor->Servir(); });
}

TServidorEmTeste::~TServidorEmTeste()
{
    // Servir must be told to stop before the join, which waits for it to return. The server then
    // goes before the service it was built on, and the installation before the functions it was
    // given. The members not reset here follow in reverse order of declaration.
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
    // Empresa7({"7|2002|"}) yields four fields: consulta, param, selecao=escolhidos and
    // contrato=7|2002|. With no contracts the last two are left out, which asks for all of the
    // company's.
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

std::map<std::string, std::string> ArquivosDoZip(const std::string& Zip)
{
    std::map<std::string, std::string> Arquivos;
    zip_error_t Erro;
    zip_error_init(&Erro);
    // The 0 leaves the buffer with the caller: libzip reads straight from Zip, which must stay
    // unchanged until zip_close.
    zip_source_t* Fonte = zip_source_buffer_create(Zip.data(), Zip.size(), 0, &Erro);
    zip_t* Arquivo = Fonte != nullptr ? zip_open_from_source(Fonte, ZIP_RDONLY | ZIP_CHECKCONS, &Erro) : nullptr;
    if (Arquivo == nullptr) {
        ADD_FAILURE() << "não é um zip: " << zip_error_strerror(&Erro);
        // The source becomes the archive's only when the opening succeeds, so here it is still
        // ours to free.
        zip_source_free(Fonte);
        zip_error_fini(&Erro);
        return Arquivos;
    }
    zip_error_fini(&Erro);
    for (zip_int64_t I = 0; I < zip_get_num_entries(Arquivo, 0); ++I) {
        zip_stat_t Info;
        zip_stat_init(&Info);
        zip_file_t* Entrada = zip_fopen_index(Arquivo, static_cast<zip_uint64_t>(I), 0);
        if (zip_stat_index(Arquivo, static_cast<zip_uint64_t>(I), 0, &Info) != 0 || Entrada == nullptr) {
            ADD_FAILURE() << "entrada " << I << ": " << zip_strerror(Arquivo);
            continue;
        }
        std::string Conteudo(Info.size, '\0');
        // Reading to the end checks the CRC-32.
        const zip_int64_t Lidos = zip_fread(Entrada, Conteudo.data(), Conteudo.size());
        // One byte past the stated size is asked for: 0 means the entry ended there and its
        // checksum matched, 1 that it is longer than stated, -1 an error.
        std::array<char, 1> Alem{};
        EXPECT_EQ(Lidos, static_cast<zip_int64_t>(Info.size)) << Info.name;
        EXPECT_EQ(zip_fread(Entrada, Alem.data(), Alem.size()), 0) << Info.name << ": " << zip_file_strerror(Entrada);
        zip_fclose(Entrada);
        Arquivos[Info.name] = std::move(Conteudo);
    }
    zip_close(Arquivo);
    return Arquivos;
}
