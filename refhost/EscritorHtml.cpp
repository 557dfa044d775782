#include "refhost/EscritorHtml.h"

#include <utility>

#include "refhost/TextoVisivel.h"

namespace {

// Screen: white sheets on grey. Print: each sheet on its own page (both the old and the new property, for older
// browsers), nothing but the receipt on it.
constexpr const char* Cabecalho = R"(<!DOCTYPE html>
<html lang="pt-BR">
<head>
<meta charset="utf-8">
<title>Recibos de rescisão</title>
<style>
@page { size: A4; margin: 12mm; }
body { margin: 0; padding: 8mm 0; background: #e6e6e6; font-family: sans-serif; }
section.folha { background: #fff; width: 186mm; margin: 0 auto 8mm; box-shadow: 0 0 2mm rgba(0, 0, 0, 0.3);
  break-after: page; page-break-after: always; break-inside: avoid; page-break-inside: avoid; }
section.folha:last-of-type { break-after: auto; page-break-after: auto; }
section.folha pre { margin: 0; padding: 8mm; white-space: pre; overflow-x: auto;
  font: 9pt/1.3 "DejaVu Sans Mono", "Liberation Mono", "Courier New", monospace; }
div.fim { width: 186mm; margin: 0 auto; break-before: page; page-break-before: always; }
div.fim ul { font-family: monospace; }
p.nota { border: 2px solid #b00; background: #fee; color: #800; padding: 3mm; font-weight: bold; }
p.vazio { color: #555; }
@media print {
  body { padding: 0; background: none; }
  section.folha { width: auto; margin: 0; box-shadow: none; }
  section.folha pre { padding: 0; overflow: visible; }
  div.fim { width: auto; }
}
</style>
</head>
<body>
)";

}  // namespace

std::string EscaparHtml(const std::string& Texto)
{
    std::string Resultado;
    Resultado.reserve(Texto.size());
    for (const char C : Texto) {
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

TEscritorHtml::TEscritorHtml(const TModelo& Modelo, std::ostream& Saida, std::string Destino)
    : FModelo(Modelo), FSaida(Saida), FDestino(std::move(Destino))
{
}

void TEscritorHtml::AbrirPagina()
{
    if (!FPaginaAberta) {
        FSaida << Cabecalho;
        FPaginaAberta = true;
    }
}

void TEscritorHtml::AbrirFolha()
{
    AbrirPagina();
    if (!FFolhaAberta) {
        // The parser drops the newline right after <pre>, so the sheet's first line starts clean.
        FSaida << "<section class=\"folha\">\n<pre>\n";
        FFolhaAberta = true;
        ++FFolhas;
    }
}

void TEscritorHtml::FecharFolha()
{
    if (FFolhaAberta) {
        FSaida << "</pre>\n</section>\n";
        FFolhaAberta = false;
    }
}

void TEscritorHtml::Secao(int Indice, int, const TDataSet& DataSet,
                          const std::map<std::string, std::string>& Parametros)
{
    // Laid out in full before anything is written, so a failing marker leaves no half section behind.
    const std::vector<std::string> Linhas = FModelo.Renderizar(Indice, Parametros, DataSet);
    AbrirFolha();
    for (const std::string& Linha : Linhas) {
        FSaida << EscaparHtml(Linha) << '\n';
    }
    Descarregar(FSaida, FDestino);
}

void TEscritorHtml::FimPagina()
{
    // A page end with nothing printed still stands for a copy: it gets its (empty) sheet.
    AbrirFolha();
    FecharFolha();
    Descarregar(FSaida, FDestino);
}

void TEscritorHtml::Concluido(const TResumoImpressao& Resumo) { Encerrar({}, Resumo); }

void TEscritorHtml::Falhou(const std::string& Mensagem, const TResumoImpressao& Resumo)
{
    Encerrar("A impressão falhou: " + EscaparControles(Mensagem), Resumo);
}

void TEscritorHtml::Cancelado(const TResumoImpressao& Resumo)
{
    Encerrar("A impressão foi cancelada pelo usuário.", Resumo);
}

void TEscritorHtml::Encerrar(const std::string& Nota, const TResumoImpressao& Resumo)
{
    if (FEncerrado) {
        return;
    }
    FEncerrado = true;
    AbrirPagina();
    FecharFolha();
    const std::vector<std::string> Mensagens = Resumo.LinhasMensagens();
    if (FFolhas == 0 || !Mensagens.empty() || !Nota.empty()) {
        FSaida << "<div class=\"fim\">\n";
        if (Resumo.SemRecibos()) {
            FSaida << "<p class=\"vazio\">" << EscaparHtml(*Resumo.SemRecibos()) << "</p>\n";
        } else if (FFolhas == 0) {
            FSaida << "<p class=\"vazio\">Nenhum recibo foi impresso.</p>\n";
        }
        if (!Mensagens.empty()) {
            FSaida << "<h2>Mensagens da impressão</h2>\n<ul>\n";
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
