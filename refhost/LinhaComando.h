// The command line of nrwhost: its options, their defaults and the usage text.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/TObject.h"

// What the user asked for. An absent path stands for the default that only the running program can find (the
// sample database, the template and the form description in exemplo/, the module built beside nrwhost).
struct TOpcoes {
    std::optional<std::string> Banco;
    std::string Consulta = "ReciboRescisao";
    // NOME=VALOR pairs in the order given, each name once.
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
    int Paralelo = 1;  // workers that print the request between them; 1 prints it on this thread alone
    bool Versao = false;
    bool Ajuda = false;
};

// What the bash completion offers for an option's value.
struct TCompletacaoValor {
    enum class TTipo {
        Nada,      // nothing: the value is the user's to type (a query's name)
        Arquivo,   // files, those FiltroArquivos lets through
        Pasta,     // folders
        Palavras,  // the words Palavras gives
    };
    TTipo Tipo = TTipo::Nada;
    // Arquivo: what bash-completion's _filedir takes, an ending ("so") or an extended pattern of them
    // ("@(p12|pfx)"); empty, any file.
    std::string_view FiltroArquivos;
    // Palavras: the values offered, of letters, digits and "_.,-" only; one ending in '=' ("pCopias=") is only the
    // start of a value, and the completion goes on after it without a blank.
    std::vector<std::string> (*Palavras)() = nullptr;
};

// The most workers --paralelo takes: each holds a database session and a loaded module.
constexpr int ParaleloMaximo = 64;

// One option, described once: the parser, --help, the bash completion and the test that keeps the manual page in
// step all read the same table.
struct TDefinicaoOpcao {
    std::string_view Nome;   // "--banco"
    std::string_view Valor;  // what --help calls its value ("ARQ"); empty: the option takes none
    // Takes the value into Opcoes; raises Exception, naming the option and the value, for one it cannot take.
    void (*Ler)(TOpcoes& Opcoes, const std::string& Valor);
    std::string_view Ajuda;  // the text of --help, lines separated by '\n'
    TCompletacaoValor Completacao = {};
    // Given more than once (--param, once per name: Ler refuses a name given again); every other option once.
    bool VariasVezes = false;
    // The values it takes, when they are those of a table, as a sentence ("texto, pdf, html, jsonl ou nenhum"):
    // --help puts them before Ajuda. nullptr for an option whose value is free.
    std::string (*Escolhas)() = nullptr;
};

// Every option, in the order --help lists them.
std::span<const TDefinicaoOpcao> DefinicoesOpcoes();

// What the command line asked for, and every usage problem found in it.
struct TLinhaComando {
    TOpcoes Opcoes;
    // Unknown options, missing or bad values and repeated options, in the order given, one line each.
    std::vector<std::string> Problemas;
    // The options whose value was missing or refused: Opcoes keeps their default, and whatever depends on them
    // is not checked, so that the refusal lists no problem of a default the user did not ask for.
    std::vector<std::string> Recusadas;

    bool Recusada(std::string_view Opcao) const;
};

// Reads the arguments after the program's name, all of them, whatever it finds wrong. Options take their value as
// the next argument or after '=' (--formato=html). Each option is given once at most, --param once per name (names
// compared without regard to case, as the main query compares them): a value given twice is a mistake in the
// script or the command, never an override.
TLinhaComando LerLinhaComando(const std::vector<std::string>& Argumentos);

// The usage text of --help.
std::string TextoAjuda();
