// The writer of --formato pdf: an A4 PDF with a page per printed copy, laid out from the form description. The
// boxes, captions and bands are drawn once and the same drawing is placed on every page, so each page adds only
// its filled-in texts. The type is embedded. The run's messages, grouped, and, when it did not finish, how it stopped, come
// on a last page; the document is closed however the run ends, so what was written reads as a whole PDF.
#pragma once

#include <cairo.h>

#include <memory>
#include <utility>
#include <vector>

#include "refhost/escrita/Escritor.h"
#include "refhost/leiaute/AjusteTexto.h"
#include "refhost/leiaute/PaginaFormulario.h"

class TEscritorPdf final : public TEscritor {
public:
    // Raises Exception when cairo cannot start the document.
    TEscritorPdf(const TFormulario& Formulario, std::ostream& Saida, std::string Destino);
    ~TEscritorPdf() override;

    void Secao(int Indice, int Linha, const TDataSet& DataSet, const TValoresParametros& Parametros) override;
    void Parametro(const std::string&, const std::string&) override {}
    void FimPagina() override;
    void Mensagem(int, const std::string&) override {}
    void Progresso(int, int) override {}

    // Pages of the same document written by other writers (the shares of a parallel print), which the closing
    // counts: a run that printed them did print receipts.
    void ContarPaginasDeFora(int Paginas) { FPaginas += Paginas; }

private:
    static cairo_status_t Escrever(void* Escritor, const unsigned char* Dados, unsigned int Tamanho);
    void DesenharParteFixa();
    void DesenharTexto(cairo_t* Cairo, const TFormulario::TCampoTexto& Campo, const std::string& Valor);
    void TerminarPagina();
    void PaginaFinal(const std::vector<std::string>& Paragrafos);
    void Verificar(const char* OQue);
    void Encerrar(const TFimImpressao& Fim) override;
    void Fechar() noexcept;

    using TSuperficie = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    using TCairo = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

    const TFormulario& FFormulario;
    std::ostream& FSaida;
    std::string FDestino;
    TAjustador FAjustador;
    TPaginaFormulario FPagina;
    TSuperficie FDocumento{nullptr, &cairo_surface_destroy};
    TSuperficie FParteFixa{nullptr, &cairo_surface_destroy};
    TCairo FCairo{nullptr, &cairo_destroy};
    int FPaginas = 0;
    bool FAutorDefinido = false;
};
