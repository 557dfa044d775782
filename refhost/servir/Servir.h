// nrwhost servir: the clerk's page on this machine. It prints the address to open, with its access token, and
// serves until Ctrl-C (or SIGTERM, SIGHUP); it opens no browser by itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/TObject.h"

// A mistake in the arguments of servir; its message lists every one found.
class TErroUsoServir : public Exception {
public:
    using Exception::Exception;
    ~TErroUsoServir() override;
};

struct TOpcoesServir {
    std::optional<std::string> Banco;  // absent: the sample database
    std::optional<std::string> Plugin;
    std::optional<std::string> Formulario;
    std::optional<std::string> Assinar;       // the PKCS#12 file every PDF downloaded is signed with
    std::optional<std::string> SenhaArquivo;  // where its password is read from, instead of the environment
    std::string Endereco = "127.0.0.1";
    bool EnderecoDado = false;
    int Porta = 0;  // 0: a free one
    bool Ajuda = false;
};

// Reads the arguments after "servir"; every mistake found is one line of the TErroUsoServir raised, an option given twice
// among them.
TOpcoesServir LerOpcoesServir(const std::vector<std::string>& Argumentos);

// The usage text of nrwhost servir --help.
std::string TextoAjudaServir();

// Whether Endereco is one of this machine's loopback addresses, where only its own users reach the page.
bool EnderecoLocal(const std::string& Endereco);

// Runs nrwhost servir with the arguments after "servir"; gives the exit status (0 stopped by a signal, 2 refused
// before serving: bad usage, the database, the module, the form description, the certificate, the address or
// port).
int Servir(const std::vector<std::string>& Argumentos);
