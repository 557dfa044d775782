// The formats nrwhost writes, one row each: the name --formato takes, what the receipts are laid out from, the
// ending of a receipt's file in --saida-pasta, and the writer that writes it. The command line, --help, the
// preflight, nrwhost's run and CriarEscritor all read this one table; a new format is one more row.
#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "refhost/escrita/Escritor.h"

// What a format lays its receipts out from.
enum class TLeiaute {
    Modelo,      // the text template
    Formulario,  // the form description
    Nenhum,      // neither: the trace, or nothing at all
};

// What a writer is made of; the references must outlive the writer (see CriarEscritor).
struct TPedidoEscritor {
    const TModelo& Modelo;
    const TFormulario& Formulario;
    std::ostream& Saida;
    const std::string& Destino;
    bool Terminal;
};

struct TFormato {
    std::string_view Nome;      // as --formato takes it: "texto"
    TLeiaute Leiaute;           // what its receipts are laid out from
    std::string_view Extensao;  // of a receipt's file, without the dot: "txt"; empty for a format that writes none
    std::unique_ptr<TEscritor> (*Criar)(const TPedidoEscritor& Pedido);
};

// Every format, in the order --help and the messages list them.
std::span<const TFormato> Formatos();
// The row of Nome (compared exactly, as --formato takes it); nullptr when there is none.
const TFormato* ProcurarFormato(std::string_view Nome);
// The names as a sentence: "texto, pdf, html, jsonl ou nenhum".
std::string ListaDosFormatos();
// What Formato lays its receipts out from; Nenhum for a name that is no format.
TLeiaute LeiauteDoFormato(std::string_view Formato);
// The ending of a receipt's file in Formato ("txt"); empty for a name that is no format.
std::string ExtensaoDoFormato(std::string_view Formato);
