// The writer of --formato html: one self-contained page with an A4 sheet per printed copy, its boxes placed in
// millimetres from the form description and its texts fitted as the PDF fits them, styled so that the browser
// prints the same pages as the PDF; the run's messages, grouped, and, when it did not finish, how it stopped, come
// at the end (or that it selected nothing). The page is closed however the run ends.
#pragma once

#include <utility>
#include <vector>

#include "refhost/escrita/Escritor.h"
#include "refhost/leiaute/AjusteTexto.h"
#include "refhost/leiaute/PaginaFormulario.h"

class TEscritorHtml final : public TEscritor {
public:
    TEscritorHtml(const TFormulario& Formulario, std::ostream& Saida, std::string Destino);

    void Secao(int Indice, int Linha, const TDataSet& DataSet, const TValoresParametros& Parametros) override;
    void Parametro(const std::string&, const std::string&) override {}
    void FimPagina() override;
    void Mensagem(int, const std::string&) override {}
    void Progresso(int, int) override {}

private:
    void AbrirPagina();
    void EscreverFolha();
    void EscreverTexto(const TFormulario::TCampoTexto& Campo, const std::string& Valor, std::string& Destino);
    void Encerrar(const TFimImpressao& Fim) override;

    const TFormulario& FFormulario;
    TAjustador FAjustador;
    TPaginaFormulario FPagina;
    std::string FParteFixa;  // the boxes and fixed texts of every sheet, laid out once
    std::ostream& FSaida;
    std::string FDestino;
    bool FPaginaAberta = false;
    int FFolhas = 0;
};

// The text with &, <, >, " and ' written as character references, shown as TextoExibivel shows it.
std::string EscaparHtml(const std::string& Texto);
