// The command line of nrwhost: its options, their defaults and the usage text.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/TObject.h"

// Bad usage: an unknown option, a missing or malformed value. The message says which, in Portuguese.
class TErroUso : public Exception {
public:
    using Exception::Exception;
    ~TErroUso() override;
};

// What the user asked for. An absent path stands for the default that only the running program can find (the
// sample database, the template and the form description in exemplo/, the module built beside nrwhost).
struct TOpcoes {
    std::optional<std::string> Banco;
    std::string Consulta = "ReciboRescisao";
    // NOME=VALOR pairs in the order given; a later value of the same name wins.
    std::vector<std::pair<std::string, std::string>> Parametros;
    std::string Formato = "texto";
    std::optional<std::string> Saida;  // absent: standard output
    std::optional<std::string> Modelo;
    std::optional<std::string> Formulario;
    std::optional<std::string> Plugin;
    // One file per contract in this folder instead of --saida; Substituir lets existing receipts be replaced.
    std::optional<std::string> SaidaPasta;
    bool Substituir = false;
    bool PdfA = false;                        // every PDF made PDF/A-2b
    std::optional<std::string> Assinar;       // the PKCS#12 file every PDF is signed with
    std::optional<std::string> SenhaArquivo;  // where its password is read from, instead of the environment
    char Decimal = ',';
    char Milhar = '.';
    bool Versao = false;
    bool Ajuda = false;
};

// Reads the arguments after the program's name. Options take their value as the next argument or after '='
// (--formato=html). An option given twice keeps its last value, so a script can override a default it passes.
// Raises TErroUso for anything it cannot take.
TOpcoes LerLinhaComando(const std::vector<std::string>& Argumentos);

// The usage text of --help.
std::string TextoAjuda();
