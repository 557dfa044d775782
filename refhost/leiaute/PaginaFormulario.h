// The filled-in side of a form page, shared by the pdf and html writers: the values of the form's texts as the
// sections of one printed copy fill them, and which copy it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "refhost/leiaute/Formulario.h"
#include "refhost/leiaute/Vias.h"

// The two parts of a form page: the texts of section 0, the same on every page, which a writer lays out once, and
// those the sections fill, laid out on each page.
enum class TPartePagina { Fixa, Preenchida };

class TPaginaFormulario {
public:
    using TEscreverTexto = std::function<void(const TFormulario::TCampoTexto& Campo, const std::string& Valor)>;

    explicit TPaginaFormulario(const TFormulario& Formulario);

    // Fills the texts of section Indice from the parameters and the data set's current row. The whole section is
    // filled before any of it is kept, so a failing marker leaves the page as it was.
    void Secao(int Indice, const TDataSet& DataSet, const TValoresParametros& Parametros);
    // The copy ended: the next section starts an empty page.
    void FimPagina();

    // Whether a section was printed since the last page end.
    bool Aberta() const { return FAberta; }
    // The value of each of the form's texts (Formulario.Textos(), same order): the literal ones always, the
    // others as their section last filled them on this page, empty before.
    const std::vector<std::string>& Valores() const { return FValores; }
    // Calls Escrever with each of the form's texts of that part and its value on this page (Valores), in the form's
    // order; an empty value too, which the writer leaves out.
    void ParaCadaTexto(TPartePagina Parte, const TEscreverTexto& Escrever) const;
    const TVia& Via() const { return FVias.Atual(); }
    // The form's author line as the first page filled it; empty before.
    const std::string& Autor() const { return FAutor; }
    const TFormulario& Formulario() const { return FFormulario; }

private:
    const TFormulario& FFormulario;
    std::vector<std::string> FValores;
    std::vector<std::string> FFixos;
    TContagemVias FVias;
    bool FAberta = false;
    bool FTemAutor = false;
    std::string FAutor;
};

// The text of a line that holds no marker.
std::string TextoLiteral(const TModelo::TLinhaModelo& Linha);
