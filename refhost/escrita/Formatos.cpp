/*
 * Ties each format's name to its layout kind, file extension and writer factory in one constant
 * table. The lookups and the list of names all read that table, so a new format needs a factory
 * and a row here.
 */
#include "refhost/escrita/Formatos.h"

#include <algorithm>
#include <array>

#include "refhost/escrita/EscritorHtml.h"
#include "refhost/escrita/EscritorJsonl.h"
#include "refhost/escrita/EscritorNenhum.h"
#include "refhost/escrita/EscritorPdf.h"
#include "refhost/escrita/EscritorTexto.h"

namespace {

// The text and PDF writers keep references to the request's form or template and to its output, so
// those must outlive the writer.
std::unique_ptr<TEscritor> CriarTexto(const TPedidoEscritor& Pedido)
{
    return std::make_unique<TEscritorTexto>(Pedido.Modelo, Pedido.Saida, Pedido.Destino, Pedido.Terminal);
}

std::unique_ptr<TEscritor> CriarPdf(const TPedidoEscritor& Pedido)
{
    return std::make_unique<TEscritorPdf>(Pedido.Formulario, Pedido.Saida, Pedido.Destino);
}

std::unique_ptr<TEscritor> CriarHtml(const TPedidoEscritor& Pedido)
{
    return std::make_unique<TEscritorHtml>(Pedido.Formulario, Pedido.Saida, Pedido.Destino);
}

std::unique_ptr<TEscritor> CriarJsonl(const TPedidoEscritor& Pedido)
{
    return std::make_unique<TEscritorJsonl>(Pedido.Saida, Pedido.Destino);
}

std::unique_ptr<TEscritor> CriarNenhum(const TPedidoEscritor&) { return std::make_unique<TEscritorNenhum>(); }

// The order of the rows is the order in which ListaDosFormatos names them.
constexpr std::array<TFormato, 5> Tabela = {{
    {"texto", TLeiaute::Modelo, "txt", CriarTexto},
    {"pdf", TLeiaute::Formulario, "pdf", CriarPdf},
    {"html", TLeiaute::Formulario, "html", CriarHtml},
    {"jsonl", TLeiaute::Nenhum, "jsonl", CriarJsonl},
    {"nenhum", TLeiaute::Nenhum, "", CriarNenhum},
}};

}  // namespace

std::span<const TFormato> Formatos() { return Tabela; }

// The match is exact, case included. The result points into the constant table, so it stays valid;
// an unknown name gives nullptr.
const TFormato* ProcurarFormato(std::string_view Nome)
{
    const auto* const Achado =
        std::find_if(Tabela.begin(), Tabela.end(), [&](const TFormato& Formato) { return Formato.Nome == Nome; });
    return Achado != Tabela.end() ? Achado : nullptr;
}

std::string ListaDosFormatos()
{
    std::string Lista;
    for (std::size_t I = 0; I < Tabela.size(); ++I) {
        // Gives "texto, pdf, html, jsonl ou nenhum": no separator before the first name, " ou "
        // before the last.
        Lista += I == 0 ? "" : (I + 1 == Tabela.size() ? " ou " : ", ");
        Lista += Tabela[I].Nome;
    }
    return Lista;
}

TLeiaute LeiauteDoFormato(std::string_view Formato)
{
    const TFormato* Achado = ProcurarFormato(Formato);
    // An unknown name gives the same answer as a format without a layout.
    return Achado != nullptr ? Achado->Leiaute : TLeiaute::Nenhum;
}

std::string ExtensaoDoFormato(std::string_view Formato)
{
    const TFormato* Achado = ProcurarFormato(Formato);
    // Empty both for an unknown name and for "nenhum".
    return Achado != nullptr ? std::string(Achado->Extensao) : std::string();
}
