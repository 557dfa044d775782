/*
 * Joins several PDFs into one by copying their objects under new numbers straight to an output
 * stream. Acrescentar numbers a part's pages, then writes them and whatever they refer to until
 * the queue in TCopiaParte runs dry; Terminar adds the page tree, catalogue and cross-reference
 * table. FDeslocamentos links these steps: its index is an object's number, its value the byte
 * offset where the object starts, and its size the next free number. FPosicao supplies the
 * offsets, so output has to pass through Escrever.
 */
#include "refhost/paralelo/JuncaoPdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <deque>
#include <map>
#include <stdexcept>

#include "platform/TObject.h"

namespace {

// The catalogue and the page tree have the first numbers, so every page can name its parent before the tree is
// written at the end.
constexpr int NumeroCatalogo = 1;
constexpr int NumeroPaginas = 2;

// One part's objects renumbered into the document, each written once the first time something refers to it.
class TCopiaParte {
public:
    explicit TCopiaParte(int& Proximo) : FProximo(Proximo) {}

    // An object gets its number and its place in the queue together, at first sight and before it
    // is written, so objects that refer to each other resolve without endless copying.
    int Numero(const QPDFObjectHandle& Objeto)
    {
        const auto [Achado, Novo] = FNumeros.try_emplace(Objeto.getObjGen(), FProximo);
        if (Novo) {
            ++FProximo;
            FPendentes.push_back(Objeto);
        }
        return Achado->second;
    }

    bool Vazia() const { return FPendentes.empty(); }

    // The next object waiting to be written, with its number.
    std::pair<int, QPDFObjectHandle> Proximo()
    {
        QPDFObjectHandle Objeto = FPendentes.front();
        FPendentes.pop_front();
        return {FNumeros.at(Objeto.getObjGen()), Objeto};
    }

    // An object's text with its references renumbered. A page's parent is the document's page tree. The parts are
    // our workers' own PDFs, whose arrays and dictionaries nest a few levels at most.
    // NOLINTNEXTLINE(misc-no-recursion): a direct object's text holds the texts of the direct objects inside it
    void Serializar(QPDFObjectHandle Objeto, std::string& Texto, bool Topo)
    {
        // Topo marks the object being written itself; without it, an indirect object would come
        // out as a reference to its own number instead of its content.
        if (!Topo && Objeto.isIndirect()) {
            Texto += std::to_string(Numero(Objeto)) + " 0 R";
        } else if (Objeto.isArray()) {
            Texto += '[';
            for (const QPDFObjectHandle& Item : Objeto.aitems()) {
                Texto += ' ';
                Serializar(Item, Texto, false);
            }
            Texto += " ]";
        } else if (Objeto.isDictionary()) {
            const bool Pagina = Objeto.isPageObject();
            Texto += "<<";
            for (auto& [Chave, Valor] : Objeto.ditems()) {
                // Following /Parent would number and queue the part's own page tree, whose place
                // the document's takes.
                if (Pagina && Chave == "/Parent") {
                    continue;
                }
                Texto += ' ' + QPDFObjectHandle::newName(Chave).unparse() + ' ';
                Serializar(Valor, Texto, false);
            }
            if (Pagina) {
                Texto += " /Parent " + std::to_string(NumeroPaginas) + " 0 R";
            }
            Texto += " >>";
        } else {
            Texto += Objeto.unparse();
        }
    }

private:
    int& FProximo;
    // The keys hold within one part: 7 0 in another part is a different object, so each part needs
    // a new TCopiaParte.
    std::map<QPDFObjGen, int> FNumeros;
    std::deque<QPDFObjectHandle> FPendentes;
};

}  // namespace

TJuncaoPdf::TJuncaoPdf(std::ostream& Saida) : FSaida(Saida), FDeslocamentos(NumeroPaginas + 1, 0)
{
    // These 15 bytes are counted by Escrever too, so the first object is recorded at offset 15.
    Escrever("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
}

TJuncaoPdf::~TJuncaoPdf() = default;

void TJuncaoPdf::Escrever(const std::string& Texto)
{
    FSaida.write(Texto.data(), static_cast<std::streamsize>(Texto.size()));
    FPosicao += Texto.size();
}

void TJuncaoPdf::Acrescentar(const std::string& Pdf)
{
    QPDF Parte;
    try {
        Parte.processMemoryFile("parte do PDF", Pdf.data(), Pdf.size());
    } catch (const std::exception& Falha) {
        throw Exception("Não foi possível ler o PDF de um trabalhador: " + std::string(Falha.what()) + ".");
    }
    // The first part starts at 3, after entry 0 and the two reserved numbers. With two pages and
    // an /Info, it gives the pages 3 and 4, the /Info 5, and what those refer to 6 onwards.
    int Proximo = static_cast<int>(FDeslocamentos.size());
    TCopiaParte Copia(Proximo);
    for (QPDFPageObjectHelper& Pagina : QPDFPageDocumentHelper(Parte).getAllPages()) {
        FPaginas.push_back(Copia.Numero(Pagina.getObjectHandle()));
    }
    if (FInformacoes == 0 && Parte.getTrailer().hasKey("/Info")) {
        FInformacoes = Copia.Numero(Parte.getTrailer().getKey("/Info"));
    }
    while (!Copia.Vazia()) {
        auto [Numero, Objeto] = Copia.Proximo();
        // Objects leave the queue in the order they were numbered, so the table grows by one each
        // time; out of order, this would cut off offsets already recorded.
        FDeslocamentos.resize(static_cast<std::size_t>(Numero) + 1, 0);
        FDeslocamentos[static_cast<std::size_t>(Numero)] = FPosicao;
        std::string Texto = std::to_string(Numero) + " 0 obj\n";
        if (Objeto.isStream()) {
            const std::shared_ptr<Buffer> Dados = Objeto.getRawStreamData();
            // The raw bytes stay encoded, so the dictionary's filters still apply to them. /Length
            // becomes their measured size, in a copy that leaves the part's own dictionary alone.
            QPDFObjectHandle Dicionario = Objeto.getDict().shallowCopy();
            Dicionario.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(Dados->getSize())));
            Copia.Serializar(Dicionario, Texto, true);
            Texto += "\nstream\n";
            Texto.append(static_cast<const char*>(static_cast<const void*>(Dados->getBuffer())), Dados->getSize());
            Texto += "\nendstream";
        } else {
            Copia.Serializar(Objeto, Texto, true);
        }
        Texto += "\nendobj\n";
        Escrever(Texto);
    }
}

void TJuncaoPdf::Terminar()
{
    if (FTerminado) {
        return;
    }
    FTerminado = true;
    FDeslocamentos[NumeroPaginas] = FPosicao;
    std::string Arvore = std::to_string(NumeroPaginas) + " 0 obj\n<< /Type /Pages /Kids [";
    for (const int Pagina : FPaginas) {
        Arvore += ' ' + std::to_string(Pagina) + " 0 R";
    }
    Arvore += " ] /Count " + std::to_string(FPaginas.size()) + " >>\nendobj\n";
    Escrever(Arvore);
    FDeslocamentos[NumeroCatalogo] = FPosicao;
    Escrever(std::to_string(NumeroCatalogo) + " 0 obj\n<< /Type /Catalog /Pages " + std::to_string(NumeroPaginas) +
             " 0 R >>\nendobj\n");
    const std::size_t Tabela = FPosicao;
    std::string Xref = "xref\n0 " + std::to_string(FDeslocamentos.size()) + "\n0000000000 65535 f \n";
    for (std::size_t Numero = 1; Numero < FDeslocamentos.size(); ++Numero) {
        // Entries have a fixed width of 20 bytes, so an offset is padded to ten digits: 15 becomes
        // 0000000015.
        std::string Deslocamento = std::to_string(FDeslocamentos[Numero]);
        Xref += std::string(10 - Deslocamento.size(), '0') + Deslocamento + " 00000 n \n";
    }
    Xref += "trailer\n<< /Size " + std::to_string(FDeslocamentos.size()) + " /Root " + std::to_string(NumeroCatalogo) +
            " 0 R";
    if (FInformacoes != 0) {
        Xref += " /Info " + std::to_string(FInformacoes) + " 0 R";
    }
    Xref += " >>\nstartxref\n" + std::to_string(Tabela) + "\n%%EOF\n";
    Escrever(Xref);
}
