// One PDF made of the PDFs the workers of a parallel print wrote, one per share: each part's pages, with everything
// they use (the form's drawing, the type), are copied in turn into the document as they come, so the receipts
// reach the output as soon as their share is written; the page tree, the catalogue and the cross-reference table
// close it. The parts' streams are copied as they are, still compressed.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

class TJuncaoPdf {
public:
    // Saida must outlive the object. The caller flushes it and tells a failed write (Descarregar).
    explicit TJuncaoPdf(std::ostream& Saida);
    ~TJuncaoPdf();
    TJuncaoPdf(const TJuncaoPdf&) = delete;
    TJuncaoPdf& operator=(const TJuncaoPdf&) = delete;

    // Appends every page of Pdf, a whole document. The first part's document information (title, author) is the
    // document's. Raises Exception when Pdf cannot be read.
    void Acrescentar(const std::string& Pdf);
    // Closes the document; nothing may be appended after it.
    void Terminar();
    int Paginas() const { return static_cast<int>(FPaginas.size()); }

private:
    void Escrever(const std::string& Texto);

    std::ostream& FSaida;
    std::size_t FPosicao = 0;
    std::vector<std::size_t> FDeslocamentos;  // of every object, by number (0 and the two reserved first)
    std::vector<int> FPaginas;                // the pages' object numbers, in order
    int FInformacoes = 0;                     // the document information's object, 0 for none
    bool FTerminado = false;
};
