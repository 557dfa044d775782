/*
 * Turns a run's sections into pages of a cairo PDF surface, whose bytes cairo hands to Escrever
 * and so to the output stream. The constructor opens the document and records the form's fixed
 * drawing once. Secao only gathers values in FPagina; TerminarPagina paints the recording, draws
 * the gathered texts over it and emits the page. Encerrar ends a copy still open, adds the closing
 * page and finishes the surface, after which nothing more can be drawn.
 */
#include "refhost/escrita/EscritorPdf.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cerrno>

#include "platform/TObject.h"
#include "refhost/leiaute/TextoVisivel.h"

namespace {

// Cairo sizes PDF surfaces in points, so the form's millimetres are converted.
constexpr double LarguraA4 = TFormulario::LarguraPagina * PontosPorMm;
constexpr double AlturaA4 = TFormulario::AlturaPagina * PontosPorMm;
constexpr double Traco = 0.5;  // points
constexpr double CinzaFaixa = 0.85;
// A viewer shows the author in a line of its window: a company name that runs on is cut there.
constexpr std::size_t MaximoAutor = 200;

}  // namespace

TEscritorPdf::TEscritorPdf(const TFormulario& Formulario, std::ostream& Saida, std::string Destino)
    : FFormulario(Formulario),
      FSaida(Saida),
      FDestino(std::move(Destino)),
      FAjustador(Formulario.Fonte(), Formulario.TamanhoMinimo()),
      FPagina(Formulario)
{
    // Cairo keeps this pointer and may call Escrever from any later drawing call or from the
    // finish, so the output must outlive the writer.
    FDocumento.reset(cairo_pdf_surface_create_for_stream(&TEscritorPdf::Escrever, this, LarguraA4, AlturaA4));
    if (cairo_surface_status(FDocumento.get()) != CAIRO_STATUS_SUCCESS) {
        throw Exception("Não foi possível começar o PDF: " +
                        std::string(cairo_status_to_string(cairo_surface_status(FDocumento.get()))) + ".");
    }
    cairo_pdf_surface_set_metadata(FDocumento.get(), CAIRO_PDF_METADATA_TITLE,
                                   TextoExibivel(Formulario.Titulo()).c_str());
    cairo_pdf_surface_set_metadata(FDocumento.get(), CAIRO_PDF_METADATA_CREATOR, "nrwhost");
    FCairo.reset(cairo_create(FDocumento.get()));
    Verificar("o PDF");
    DesenharParteFixa();
}

TEscritorPdf::~TEscritorPdf() { Fechar(); }

// A refused write puts the surface in an error state that lasts, which is how a later Verificar
// learns of it.
cairo_status_t TEscritorPdf::Escrever(void* Escritor, const unsigned char* Dados, unsigned int Tamanho)
{
    std::ostream& Saida = static_cast<TEscritorPdf*>(Escritor)->FSaida;
    Saida.write(static_cast<const char*>(static_cast<const void*>(Dados)), static_cast<std::streamsize>(Tamanho));
    return Saida ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void TEscritorPdf::Verificar(const char* OQue)
{
    // Encerrar releases the context before its last check; from then on only the surface can be
    // asked.
    const cairo_status_t Estado = FCairo ? cairo_status(FCairo.get()) : cairo_surface_status(FDocumento.get());
    if (Estado == CAIRO_STATUS_SUCCESS && cairo_surface_status(FDocumento.get()) == CAIRO_STATUS_SUCCESS) {
        return;
    }
    // A refused write is the output's failure, told as every writer tells it.
    if (!FSaida) {
        Descarregar(FSaida, FDestino);
    }
    throw Exception("Não foi possível desenhar " + std::string(OQue) + ": " + cairo_status_to_string(Estado) + ".");
}

void TEscritorPdf::DesenharTexto(cairo_t* Cairo, const TFormulario::TCampoTexto& Campo, const std::string& Valor)
{
    if (Valor.empty()) {
        return;
    }
    const TTextoAjustado Ajustado = FAjustador.Ajustar(Valor, Campo);
    const double Largura = Campo.Area.Largura * PontosPorMm;
    // The block of lines is centred in the box's height: two lines of 8 points in a box of 20
    // start (20 - 16) / 2 = 2 points below its top. A block taller than the box sticks out equally
    // above and below.
    double Y =
        Campo.Area.Y * PontosPorMm +
        (Campo.Area.Altura * PontosPorMm - Ajustado.AlturaLinha * static_cast<double>(Ajustado.Linhas.size())) / 2;
    for (const TLinhaAjustada& Linha : Ajustado.Linhas) {
        double X = Campo.Area.X * PontosPorMm;
        // In a box 100 points wide, a line of 60 is moved 40 points when aligned right and 20 when
        // centred; otherwise it starts at the left edge.
        if (Campo.Alinhamento == TFormulario::TAlinhamento::Direita) {
            X += Largura - Linha.Largura;
        } else if (Campo.Alinhamento == TFormulario::TAlinhamento::Centro) {
            X += (Largura - Linha.Largura) / 2;
        }
        cairo_move_to(Cairo, X, Y);
        pango_cairo_show_layout(Cairo, FAjustador.Preparar(Linha.Texto, Ajustado.Tamanho, Campo.Negrito));
        Y += Ajustado.AlturaLinha;
    }
}

// Records frames and captions on a surface of their own, which TerminarPagina then paints as a
// single source on each page.
void TEscritorPdf::DesenharParteFixa()
{
    const cairo_rectangle_t Pagina{0, 0, LarguraA4, AlturaA4};
    FParteFixa.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &Pagina));
    const TCairo Cairo(cairo_create(FParteFixa.get()), &cairo_destroy);
    if (cairo_status(Cairo.get()) != CAIRO_STATUS_SUCCESS) {
        throw Exception("Não foi possível desenhar o formulário: " +
                        std::string(cairo_status_to_string(cairo_status(Cairo.get()))) + ".");
    }
    cairo_set_line_width(Cairo.get(), Traco);
    for (const TFormulario::TMoldura& Moldura : FFormulario.Molduras()) {
        const auto& A = Moldura.Area;
        cairo_rectangle(Cairo.get(), A.X * PontosPorMm, A.Y * PontosPorMm, A.Largura * PontosPorMm,
                        A.Altura * PontosPorMm);
        if (Moldura.Sombreada) {
            cairo_set_source_rgb(Cairo.get(), CinzaFaixa, CinzaFaixa, CinzaFaixa);
            // The fill keeps the path, so the stroke below outlines the same rectangle on top of
            // the grey.
            cairo_fill_preserve(Cairo.get());
        }
        cairo_set_source_rgb(Cairo.get(), 0, 0, 0);
        cairo_stroke(Cairo.get());
    }
    FPagina.ParaCadaTexto(TPartePagina::Fixa, [&](const TFormulario::TCampoTexto& Campo, const std::string& Valor) {
        DesenharTexto(Cairo.get(), Campo, Valor);
    });
    // A cairo context keeps its first error and ignores later drawing, so one check here covers
    // everything drawn above.
    if (cairo_status(Cairo.get()) != CAIRO_STATUS_SUCCESS) {
        throw Exception("Não foi possível desenhar o formulário: " +
                        std::string(cairo_status_to_string(cairo_status(Cairo.get()))) + ".");
    }
}

void TEscritorPdf::Secao(int Indice, int, const TDataSet& DataSet, const TValoresParametros& Parametros)
{
    // Nothing is drawn yet: the values wait in FPagina until the page ends. This call also comes
    // before the author is read from FPagina, which happens on the first section only.
    FPagina.Secao(Indice, DataSet, Parametros);
    if (!FAutorDefinido) {
        cairo_pdf_surface_set_metadata(FDocumento.get(), CAIRO_PDF_METADATA_AUTHOR,
                                       InicioVisivel(FPagina.Autor(), MaximoAutor).c_str());
        FAutorDefinido = true;
    }
}

void TEscritorPdf::TerminarPagina()
{
    cairo_t* Cairo = FCairo.get();
    cairo_set_source_surface(Cairo, FParteFixa.get(), 0, 0);
    cairo_paint(Cairo);
    // Painting the form left the recording as the source; without going back to black, the texts
    // would be drawn with it.
    cairo_set_source_rgb(Cairo, 0, 0, 0);
    FPagina.ParaCadaTexto(
        TPartePagina::Preenchida,
        [&](const TFormulario::TCampoTexto& Campo, const std::string& Valor) { DesenharTexto(Cairo, Campo, Valor); });
    cairo_show_page(Cairo);
    // Encerrar passes this count to SemRecibos, so closing pages are not added to it.
    ++FPaginas;
    FPagina.FimPagina();
    Verificar("a página");
    Descarregar(FSaida, FDestino);
}

void TEscritorPdf::FimPagina()
{
    // A page end with nothing printed still stands for a copy: it gets its (empty) form.
    TerminarPagina();
}

// The closing page: paragraphs in plain type down the page, a new page when one is full.
void TEscritorPdf::PaginaFinal(const std::vector<std::string>& Paragrafos)
{
    constexpr double Margem = 20 * PontosPorMm;
    constexpr double Tamanho = 10;
    cairo_t* Cairo = FCairo.get();
    cairo_set_source_rgb(Cairo, 0, 0, 0);
    double Y = Margem;
    for (const std::string& Paragrafo : Paragrafos) {
        // The layout belongs to FAjustador and gets a width and wrapping of its own here, hence
        // the call to Alterado.
        PangoLayout* Layout = FAjustador.Preparar(TextoExibivel(Paragrafo), Tamanho, false);
        FAjustador.Alterado();
        // Pango measures in units of 1/1024 point, so lengths are multiplied by PANGO_SCALE going
        // in and divided by it coming out.
        pango_layout_set_width(Layout, static_cast<int>((LarguraA4 - 2 * Margem) * PANGO_SCALE));
        pango_layout_set_wrap(Layout, PANGO_WRAP_WORD_CHAR);
        for (int I = 0; I < pango_layout_get_line_count(Layout); ++I) {
            PangoLayoutLine* Linha = pango_layout_get_line_readonly(Layout, I);
            PangoRectangle Logico{};
            pango_layout_line_get_extents(Linha, nullptr, &Logico);
            const double Altura = static_cast<double>(Logico.height) / PANGO_SCALE;
            // Checked line by line, so a long paragraph can continue on the next page.
            if (Y + Altura > AlturaA4 - Margem) {
                cairo_show_page(Cairo);
                Y = Margem;
            }
            // Pango draws a line from its baseline, and Logico.y is the top relative to it,
            // normally negative. With Y at 100, a top of -9 and a height of 12, the baseline falls
            // at 109 and the next line starts at 112.
            cairo_move_to(Cairo, Margem, Y - static_cast<double>(Logico.y) / PANGO_SCALE);
            pango_cairo_show_layout_line(Cairo, Linha);
            Y += Altura;
        }
        Y += Tamanho / 2;
    }
    cairo_show_page(Cairo);
    Verificar("a última página");
}

void TEscritorPdf::Encerrar(const TFimImpressao& Fim)
{
    // A copy cut short by a failure is kept as far as it was printed.
    if (FPagina.Aberta()) {
        // Done before SemRecibos is asked, so that the cut copy counts as a page.
        TerminarPagina();
    }
    std::vector<std::string> Paragrafos;
    if (std::optional<std::string> SemRecibos = Fim.SemRecibos(FPaginas)) {
        Paragrafos.push_back(std::move(*SemRecibos));
    }
    const std::vector<std::string> Mensagens = Fim.Resumo.LinhasMensagens();
    if (!Mensagens.empty()) {
        Paragrafos.emplace_back(TituloMensagens);
        Paragrafos.insert(Paragrafos.end(), Mensagens.begin(), Mensagens.end());
    }
    if (std::string Nota = Fim.Nota(); !Nota.empty()) {
        Paragrafos.push_back(std::move(Nota));
    }
    // PaginaFinal always emits a page, so an empty list would add a blank one.
    if (!Paragrafos.empty()) {
        PaginaFinal(Paragrafos);
    }
    FCairo.reset();
    // Finishing writes the end of the document through Escrever, so the check and the flush have
    // to follow it.
    cairo_surface_finish(FDocumento.get());
    Verificar("o fim do PDF");
    Descarregar(FSaida, FDestino);
}

// Closes the document when Encerrar did not get that far; after a completed Encerrar, finishing
// the surface again does nothing. Runs from the destructor, so a failure here is not reported.
void TEscritorPdf::Fechar() noexcept
{
    FCairo.reset();
    if (FDocumento) {
        cairo_surface_finish(FDocumento.get());
    }
}
