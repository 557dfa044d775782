/*
 * Keeps one text per form field in FValores, at the same index as in the form's Textos(). The
 * constructor computes the literal texts of section 0 once, Secao replaces those of its own
 * section, and FimPagina puts the starting texts back while the copy counter closes its page.
 */
#include "refhost/leiaute/PaginaFormulario.h"

std::string TextoLiteral(const TModelo::TLinhaModelo& Linha)
{
    std::string Texto;
    for (const TModelo::TPedaco& Pedaco : Linha.Pedacos) {
        if (Pedaco.Origem == TModelo::TOrigem::Texto) {
            Texto += Pedaco.Texto;
        }
    }
    return Texto;
}

// Formulario is held by reference and must outlive the page.
TPaginaFormulario::TPaginaFormulario(const TFormulario& Formulario) : FFormulario(Formulario)
{
    for (const TFormulario::TCampoTexto& Campo : Formulario.Textos()) {
        FFixos.push_back(Campo.Secao == 0 ? Campo.Prefixo + TextoLiteral(Campo.Texto) : std::string());
    }
    FValores = FFixos;
}

void TPaginaFormulario::Secao(int Indice, const TDataSet& DataSet, const TValoresParametros& Parametros)
{
    const TVia ViaDaPagina = FVias.Secao(DataSet);
    std::vector<std::pair<std::size_t, std::string>> Novos;
    const auto& Textos = FFormulario.Textos();
    for (std::size_t I = 0; I < Textos.size(); ++I) {
        if (Textos[I].Secao == Indice) {
            Novos.emplace_back(I, FFormulario.Preencher(Textos[I], Parametros, DataSet, ViaDaPagina));
        }
    }
    // Filled before the loop below stores anything, so a marker failing here also leaves the
    // page's texts untouched, and the author is tried again at the next section.
    if (!FTemAutor) {
        FAutor = TModelo::Preencher(FFormulario.Autor(), Parametros, DataSet, ViaDaPagina, FFormulario.Nome(),
                                    "formulário", true);
        FTemAutor = true;
    }
    for (auto& [I, Valor] : Novos) {
        FValores[I] = std::move(Valor);
    }
    FAberta = true;
}

void TPaginaFormulario::FimPagina()
{
    FVias.FimPagina();
    FValores = FFixos;
    FAberta = false;
}

void TPaginaFormulario::ParaCadaTexto(TPartePagina Parte, const TEscreverTexto& Escrever) const
{
    const auto& Textos = FFormulario.Textos();
    for (std::size_t I = 0; I < Textos.size(); ++I) {
        if ((Textos[I].Secao == 0) == (Parte == TPartePagina::Fixa)) {
            Escrever(Textos[I], FValores[I]);
        }
    }
}
