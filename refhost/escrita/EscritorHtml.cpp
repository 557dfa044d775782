#include "refhost/escrita/EscritorHtml.h"

#include <array>
#include <charconv>
#include <utility>

#include "refhost/leiaute/TextoVisivel.h"

namespace {

// Screen: white A4 sheets on grey. Print: each sheet a page of its own with no margin of the browser's (both the old
// and the new property, for older browsers), nothing but the receipt on it. Every text sits in a place of its own
// and never leaves it: the writer fits it beforehand, and what a browser measures wider is clipped, never spilled.
constexpr const char* Estilo = R"(<style>
@page { size: A4; margin: 0; }
* { box-sizing: border-box; }
body { margin: 0; padding: 8mm 0; background: #e6e6e6; }
section.folha { position: relative; overflow: hidden; background: #fff; width: 210mm; height: 297mm;
  margin: 0 auto 8mm; box-shadow: 0 0 2mm rgba(0, 0, 0, 0.3); color: #000;
  break-after: page; page-break-after: always; break-inside: avoid; page-break-inside: avoid; }
section.folha:last-of-type { break-after: auto; page-break-after: auto; }
.m { position: absolute; border: 0.5pt solid #000; }
.m.f { background: #d9d9d9; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.t { position: absolute; overflow: hidden; white-space: pre; display: flex; flex-direction: column;
  justify-content: center; align-items: flex-start; }
.t.d { align-items: flex-end; }
.t.c { align-items: center; }
.t.n { font-weight: bold; }
div.fim { width: 186mm; margin: 0 auto; padding: 12mm 0; break-before: page; page-break-before: always;
  font-family: sans-serif; }
div.fim ul { font-family: monospace; }
p.nota { border: 2px solid #b00; background: #fee; color: #800; padding: 3mm; font-weight: bold; }
p.vazio { color: #555; }
@media print {
  body { padding: 0; background: none; }
  section.folha { margin: 0; box-shadow: none; }
}
</style>
)";

// A length in CSS with two decimals and a point, whatever the number settings of the run.
std::string Medida(double Valor, const char* Unidade)
{
    std::array<char, 32> Texto{};
    auto* const Fim = std::to_chars(Texto.data(), Texto.data() + Texto.size(), Valor, std::chars_format::fixed, 2).ptr;
    return std::string(Texto.data(), Fim) + Unidade;
}

std::string Milimetros(double Valor) { return Medida(Valor, "mm"); }

std::string Pontos(double Valor) { return Medida(Valor, "pt"); }

std::string Posicao(const TFormulario::TArea& Area)
{
    return "left:" + Milimetros(Area.X) + ";top:" + Milimetros(Area.Y) + ";width:" + Milimetros(Area.Largura) +
           ";height:" + Milimetros(Area.Altura);
}

}  // namespace

std::string EscaparHtml(const std::string& Texto)
{
    std::string Resultado;
    Resultado.reserve(Texto.size());
    for (const char C : TextoExibivel(Texto)) {
        switch (C) {
        case '&': Resultado += "&amp;"; break;
        case '<': Resultado += "&lt;"; break;
        case '>': Resultado += "&gt;"; break;
        case '"': Resultado += "&quot;"; break;
        case '\'': Resultado += "&#39;"; break;
        default: Resultado += C; break;
        }
    }
    return Resultado;
}

TEscritorHtml::TEscritorHtml(const TFormulario& Formulario, std::ostream& Saida, std::string Destino)
    : FFormulario(Formulario),
      FAjustador(Formulario.Fonte(), Formulario.TamanhoMinimo()),
      FPagina(Formulario),
      FSaida(Saida),
      FDestino(std::move(Destino))
{
    for (const TFormulario::TMoldura& Moldura : Formulario.Molduras()) {
        FParteFixa += std::string("<div class=\"m") + (Moldura.Sombreada ? " f" : "") + "\" style=\"" +
                      Posicao(Moldura.Area) + "\"></div>\n";
    }
    FPagina.ParaCadaTexto(TPartePagina::Fixa, [&](const TFormulario::TCampoTexto& Campo, const std::string& Valor) {
        EscreverTexto(Campo, Valor, FParteFixa);
    });
}

void TEscritorHtml::AbrirPagina()
{
    if (!FPaginaAberta) {
        // The family was checked to hold no quote or markup when the form was read; its style comes from the
        // name as the PDF reads it ("DejaVu Sans Bold Italic").
        FSaida << "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
               << EscaparHtml(TextoExibivel(FFormulario.Titulo())) << "</title>\n"
               << Estilo << "<style>\nsection.folha { font-family: \"" << FAjustador.Familia() << "\", sans-serif;"
               << FAjustador.EstiloCss() << " }\n</style>\n</head>\n<body>\n";
        FPaginaAberta = true;
    }
}

void TEscritorHtml::EscreverTexto(const TFormulario::TCampoTexto& Campo, const std::string& Valor, std::string& Destino)
{
    if (Valor.empty()) {
        return;
    }
    const TTextoAjustado Ajustado = FAjustador.Ajustar(Valor, Campo);
    Destino += "<div class=\"t";
    Destino += Campo.Alinhamento == TFormulario::TAlinhamento::Direita  ? " d"
               : Campo.Alinhamento == TFormulario::TAlinhamento::Centro ? " c"
                                                                        : "";
    Destino += Campo.Negrito ? " n" : "";
    Destino += "\" style=\"" + Posicao(Campo.Area) + ";font-size:" + Pontos(Ajustado.Tamanho) +
               ";line-height:" + Pontos(Ajustado.AlturaLinha) + "\">";
    for (const TLinhaAjustada& Linha : Ajustado.Linhas) {
        Destino += "<span>" + EscaparHtml(Linha.Texto) + "</span>";
    }
    Destino += "</div>\n";
}

void TEscritorHtml::EscreverFolha()
{
    AbrirPagina();
    std::string Folha = "<section class=\"folha\">\n";
    Folha += FParteFixa;
    FPagina.ParaCadaTexto(
        TPartePagina::Preenchida,
        [&](const TFormulario::TCampoTexto& Campo, const std::string& Valor) { EscreverTexto(Campo, Valor, Folha); });
    Folha += "</section>\n";
    FSaida << Folha;
    ++FFolhas;
    FPagina.FimPagina();
}

void TEscritorHtml::Secao(int Indice, int, const TDataSet& DataSet, const TValoresParametros& Parametros)
{
    FPagina.Secao(Indice, DataSet, Parametros);
}

void TEscritorHtml::FimPagina()
{
    // A page end with nothing printed still stands for a copy: it gets its (empty) sheet.
    EscreverFolha();
    Descarregar(FSaida, FDestino);
}

void TEscritorHtml::Encerrar(const TFimImpressao& Fim)
{
    AbrirPagina();
    // A copy cut short by a failure is kept as far as it was printed.
    if (FPagina.Aberta()) {
        EscreverFolha();
    }
    const std::vector<std::string> Mensagens = Fim.Resumo.LinhasMensagens();
    const std::string Nota = Fim.Nota();
    if (FFolhas == 0 || !Mensagens.empty() || !Nota.empty()) {
        FSaida << "<div class=\"fim\">\n";
        if (const std::optional<std::string> SemRecibos = Fim.SemRecibos(FFolhas)) {
            FSaida << "<p class=\"vazio\">" << EscaparHtml(*SemRecibos) << "</p>\n";
        }
        if (!Mensagens.empty()) {
            FSaida << "<h2>" << TituloMensagens << "</h2>\n<ul>\n";
            for (const std::string& Linha : Mensagens) {
                FSaida << "<li>" << EscaparHtml(Linha) << "</li>\n";
            }
            FSaida << "</ul>\n";
        }
        if (!Nota.empty()) {
            FSaida << "<p class=\"nota\" role=\"alert\">" << EscaparHtml(Nota) << "</p>\n";
        }
        FSaida << "</div>\n";
    }
    FSaida << "</body>\n</html>\n";
    Descarregar(FSaida, FDestino);
}
