// The html format's document cut into its sheets, so that the preview shows one at a time: a selection of a hundred
// receipts is on the screen as soon as its first sheet is, instead of after the browser laid out all of them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TDocumentoPaginado {
public:
    // Each sheet ("<section class="folha"...") is a page, and so is the run's closing ("<div class="fim"...").
    // A document without a sheet, or not written by the html format, is one page as it stands.
    explicit TDocumentoPaginado(const std::string& Documento);

    std::size_t Paginas() const { return FPaginas.size(); }
    // Page Indice (from 0) as a document of its own: the head with the style, the page, the end.
    std::string Pagina(std::size_t Indice) const;
    std::size_t Bytes() const;

private:
    std::string FCabeca;
    std::vector<std::string> FPaginas;
    std::string FPe;
};
