// nrwhost servir's server as the tests run it: in the test's process, on a free loopback port, over a database
// given as --banco takes it, with the sample's template, form description and the built module; the requests
// a page makes, with its cookie and origin; and the zip archives it answers, read back.
#pragma once

#include <httplib.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "host/FuncoesHost.h"
#include "refhost/servir/FuncoesPorThread.h"
#include "refhost/servir/Servidor.h"

class TServidorEmTeste {
public:
    static inline const std::string Token = std::string(64, 'a');

    // Certificado, when given, signs every PDF (it must outlive the server). Registro: where the server logs each
    // request, as nrwhost servir logs on stderr; nullptr logs nothing.
    explicit TServidorEmTeste(const std::string& Banco, const TCertificadoAssinatura* Certificado = nullptr,
                              std::ostream* Registro = nullptr);
    // Stops the server and waits for it, then lets go of its parts in the reverse order of their making.
    ~TServidorEmTeste();
    TServidorEmTeste(const TServidorEmTeste&) = delete;
    TServidorEmTeste& operator=(const TServidorEmTeste&) = delete;

    const TServidor& Servidor() const { return *FServidor; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(FServidor->Porta()); }
    httplib::Client Cliente() const;
    // What the page's own requests carry: the cookie, and the origin the browser adds to a POST.
    httplib::Headers DaPagina() const;
    httplib::Result Postar(const std::string& Caminho, const httplib::MultipartFormDataItems& Campos) const;
    httplib::Result Postar(const std::string& Caminho, const httplib::MultipartFormDataItems& Campos,
                           const httplib::Headers& Cabecalhos) const;

private:
    std::unique_ptr<TModelo> FModelo;
    std::unique_ptr<TFormulario> FFormulario;
    std::unique_ptr<TModulo> FModulo;
    std::unique_ptr<TFuncoesPorThread> FFuncoes;
    std::unique_ptr<TInstalacaoHostFuncoes> FInstalacao;
    std::unique_ptr<TServicoImpressao> FServico;
    std::unique_ptr<TServidor> FServidor;
    std::thread FAtendimento;
};

// The files of a zip archive, by their names inside it, each read whole and checked against its CRC-32 by libzip.
std::map<std::string, std::string> ArquivosDoZip(const std::string& Zip);

// The form of company 7's receipts from the sample's ReciboRescisaoEmpresa, all or only the contracts given
// ("7|2002|").
httplib::MultipartFormDataItems Empresa7(const std::vector<std::string>& Contratos = {});
