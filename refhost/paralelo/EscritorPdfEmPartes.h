// The writer of --formato pdf for a parallel print: the workers lay their shares' pages out in PDFs of their own,
// which this one joins, in contract order, into the run's one document; its own closing page (the messages, how
// the run ended) comes last, laid out as the pdf writer lays it out.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "refhost/escrita/Escritor.h"
#include "refhost/escrita/EscritorPdf.h"
#include "refhost/paralelo/JuncaoPdf.h"

class TEscritorPdfEmPartes final : public TEscritor {
public:
    // Formulario and Saida must outlive the writer. Raises Exception when cairo cannot start the document.
    TEscritorPdfEmPartes(const TFormulario& Formulario, std::ostream& Saida, std::string Destino);
    ~TEscritorPdfEmPartes() override;

    // A share's pages, a whole PDF.
    void AcrescentarParte(const std::string& Pdf);

    // Events of a run that did not split (one with no rows): laid out by the pdf writer of the closing.
    void Secao(int Indice, int Linha, const TDataSet& DataSet, const TValoresParametros& Parametros) override
    {
        FFinal.Secao(Indice, Linha, DataSet, Parametros);
    }
    void Parametro(const std::string&, const std::string&) override {}
    void FimPagina() override { FFinal.FimPagina(); }
    void Mensagem(int, const std::string&) override {}
    void Progresso(int, int) override {}

protected:
    // The closing page laid out as the pdf writer lays it out, counting the shares' pages, then joined last.
    void Encerrar(const TFimImpressao& Fim) override;

private:
    // Joins what the closing writer laid out, if it laid out a page, and ends the document.
    void Terminar();

    std::ostream& FSaida;
    std::string FDestino;
    TJuncaoPdf FJuncao;
    std::ostringstream FBytesFinal;
    TEscritorPdf FFinal;
};
