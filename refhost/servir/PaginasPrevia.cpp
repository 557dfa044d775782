/*
 * Cuts an html document into a head, pages and an end by searching for fixed texts, without
 * parsing the markup, so the marks must match what the writer emits byte for byte. The head, the
 * pages in order and the end together give back the document.
 */
#include "refhost/servir/PaginasPrevia.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view MarcaFolha = "<section class=\"folha\"";
constexpr std::string_view MarcaFim = "<div class=\"fim\"";
constexpr std::string_view MarcaPe = "</body>";

// The next place at or after Desde where a page starts, before Limite; Limite when none does.
std::size_t ProximaPagina(const std::string& Documento, std::size_t Desde, std::size_t Limite)
{
    const std::size_t Folha = Documento.find(MarcaFolha, Desde);
    const std::size_t Fim = Documento.find(MarcaFim, Desde);
    // A mark not found is npos, larger than any Limite, so the minimum passes over it.
    return std::min({Folha, Fim, Limite});
}

}  // namespace

TDocumentoPaginado::TDocumentoPaginado(const std::string& Documento)
{
    const std::size_t Primeira = Documento.find(MarcaFolha);
    const std::size_t Pe = Documento.rfind(MarcaPe);
    if (Primeira == std::string::npos || Pe == std::string::npos || Pe < Primeira) {
        // The head and the end stay empty, so Pagina(0) returns the document unchanged.
        FPaginas.push_back(Documento);
        return;
    }
    FCabeca = Documento.substr(0, Primeira);
    FPe = Documento.substr(Pe);
    for (std::size_t Inicio = Primeira; Inicio < Pe;) {
        // The search starts one past Inicio; from Inicio it would find the same mark again and the
        // loop would never advance.
        const std::size_t Seguinte = ProximaPagina(Documento, Inicio + 1, Pe);
        FPaginas.push_back(Documento.substr(Inicio, Seguinte - Inicio));
        Inicio = Seguinte;
    }
}

// An index past the last page raises std::out_of_range.
std::string TDocumentoPaginado::Pagina(std::size_t Indice) const { return FCabeca + FPaginas.at(Indice) + FPe; }

std::size_t TDocumentoPaginado::Bytes() const
{
    std::size_t Total = FCabeca.size() + FPe.size();
    for (const std::string& Folha : FPaginas) {
        Total += Folha.size();
    }
    return Total;
}
