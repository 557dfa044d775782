// The clerk's page over HTTP: one page, its style and script from memory, and the few requests the page makes (the
// stored queries, the contracts a query selects, a preview, the PDF). Nothing a request says reaches the file system:
// every answer is built in memory from the print service. Who may ask is Acesso.h's.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

#include "refhost/servir/ServicoImpressao.h"

struct TConfiguracaoServidor {
    std::string Endereco = "127.0.0.1";
    int Porta = 0;      // 0: a free one
    std::string Token;  // what the address printed at the start carries
    // Print runs at a time; more wait for a place, up to EsperaMaxima seconds, then are told to try again.
    std::size_t ImpressoesSimultaneas = 4;
    int EsperaMaxima = 60;
};

class TServidor {
public:
    // Binds the address; raises Exception naming it when the port is taken or the address is not this machine's.
    // Servico must outlive the server. Registro receives one line per request (method, path, status), never a
    // query string, a cookie or a token; nullptr logs nothing.
    TServidor(const TServicoImpressao& Servico, TConfiguracaoServidor Configuracao, std::ostream* Registro);
    ~TServidor();
    TServidor(const TServidor&) = delete;
    TServidor& operator=(const TServidor&) = delete;

    int Porta() const;
    // The address to open, token included: "http://127.0.0.1:PORTA/?acesso=TOKEN".
    std::string EnderecoDeAcesso() const;

    // Answers requests until Parar is called (from another thread); the requests under way finish first.
    void Servir();
    // Stops Servir, also when it has not begun to listen yet. REQUIRES: Servir has been started on another thread.
    void Parar();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
