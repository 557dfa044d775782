/*
 * Puts a visible signature field into a PDF and later completes the signature in the written
 * bytes. PrepararCampo adds the field with placeholders of fixed width for the byte range and the
 * contents, and EscreverPdf turns a document into bytes in which they stay findable. Assinar then
 * locates them, writes the real range, signs all but the contents and stores the result there as
 * hexadecimal. No step of Assinar may change the length of the text, because the offsets it signs
 * would stop being true. The drawing is kept between calls and redone when the time changes.
 */
#include "refhost/assinatura/AssinaturaPdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/TObject.h"
#include "refhost/assinatura/PdfArquivamento.h"

namespace {

// Room kept for the CMS signature: the signer's certificate and a chain of a few more fit with plenty to spare.
constexpr std::size_t TamanhoReservado = 16384;
// A number as wide as any offset the byte range can hold, written in its place and overwritten.
constexpr long long Marcador = 9999999999;
// PDF measures in points, 72 to the inch of 25.4 mm, so 10 mm are about 28.35 points.
constexpr double PontosPorMm = 72.0 / 25.4;
constexpr double AlturaPagina = 297 * PontosPorMm;  // A4
constexpr double TamanhoLetra = 7;                  // points
constexpr double Margem = 1;                        // mm inside the area

// Cairo may deliver the PDF in several pieces, so each is appended to the string that Destino
// points at.
cairo_status_t Acrescentar(void* Destino, const unsigned char* Dados, unsigned int Tamanho)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): cairo's bytes appended as a text's
    static_cast<std::string*>(Destino)->append(reinterpret_cast<const char*>(Dados), Tamanho);
    return CAIRO_STATUS_SUCCESS;
}

// "2026-12-26T03:50:00Z" as people read it, "26/12/2026 03:50:00 UTC".
std::string DataLegivel(const std::string& Iso)
{
    // The cuts below reach up to character 19, the end of the seconds; a shorter text is returned
    // as it came.
    if (Iso.size() < 19) {
        return Iso;
    }
    return Iso.substr(8, 2) + "/" + Iso.substr(5, 2) + "/" + Iso.substr(0, 4) + " " + Iso.substr(11, 8) + " UTC";
}

// The appearance as a one-page PDF of the area's size, drawn by cairo so that its type is embedded as the
// receipt's is.
std::string DesenharAparencia(const TLugarAssinatura& Area, const std::string& NomeFonte, const std::string& Nome,
                              const std::string& Agora)
{
    const double Largura = Area.Largura * PontosPorMm;
    const double Altura = Area.Altura * PontosPorMm;
    std::string Pdf;
    using TSuperficie = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    using TCairo = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
    using TLayout = std::unique_ptr<PangoLayout, decltype(&g_object_unref)>;
    using TFonte = std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)>;
    {
        const TSuperficie Superficie(cairo_pdf_surface_create_for_stream(&Acrescentar, &Pdf, Largura, Altura),
                                     &cairo_surface_destroy);
        const TCairo Cairo(cairo_create(Superficie.get()), &cairo_destroy);
        const TLayout Layout(pango_cairo_create_layout(Cairo.get()), &g_object_unref);
        const TFonte Fonte(pango_font_description_from_string(NomeFonte.c_str()), &pango_font_description_free);
        pango_font_description_set_size(Fonte.get(), static_cast<int>(TamanhoLetra * PANGO_SCALE));
        pango_layout_set_font_description(Layout.get(), Fonte.get());
        // The margin is taken off both sides: an area 60 mm wide leaves 58 mm for text, given in
        // Pango units.
        pango_layout_set_width(Layout.get(), static_cast<int>((Largura - 2 * Margem * PontosPorMm) * PANGO_SCALE));
        pango_layout_set_wrap(Layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_ellipsize(Layout.get(), PANGO_ELLIPSIZE_END);
        // Together with the ellipsis mode, a positive height limits the lines shown: a long name
        // wraps first and is then cut with an ellipsis.
        pango_layout_set_height(Layout.get(), static_cast<int>((Altura - 2 * Margem * PontosPorMm) * PANGO_SCALE));
        const std::string Texto = "Assinado digitalmente por\n" + Nome + "\nem " + DataLegivel(Agora);
        pango_layout_set_text(Layout.get(), Texto.c_str(), -1);
        cairo_set_source_rgb(Cairo.get(), 0, 0, 0);
        cairo_move_to(Cairo.get(), Margem * PontosPorMm, Margem * PontosPorMm);
        pango_cairo_show_layout(Cairo.get(), Layout.get());
        cairo_show_page(Cairo.get());
        // Finishing sends what cairo still holds through Acrescentar, so Pdf is complete only
        // after it. The status is read afterwards to catch errors from that last writing too.
        cairo_surface_finish(Superficie.get());
        if (cairo_surface_status(Superficie.get()) != CAIRO_STATUS_SUCCESS) {
            throw Exception("Não foi possível desenhar a assinatura: " +
                            std::string(cairo_status_to_string(cairo_surface_status(Superficie.get()))) + ".");
        }
    }
    return Pdf;
}

// The signature field on the first page, its value a signature dictionary whose byte range and contents are
// placeholders of their final size.
void AcrescentarCampo(QPDF& Documento, QPDF& Aparencia, const TCertificadoAssinatura& Certificado,
                      const TLugarAssinatura& A, const std::string& Agora)
{
    std::vector<QPDFPageObjectHelper> Paginas = QPDFPageDocumentHelper(Documento).getAllPages();
    if (Paginas.empty()) {
        throw std::runtime_error("o PDF não tem páginas");
    }
    // The drawn page becomes a form XObject, which an annotation can use as its appearance. It has
    // to be copied because a qpdf object belongs to the document that made it.
    QPDFObjectHandle Desenho =
        Documento.copyForeignObject(QPDFPageDocumentHelper(Aparencia).getAllPages().front().getFormXObjectForPage());

    QPDFObjectHandle Valor = QPDFObjectHandle::newDictionary();
    Valor.replaceKey("/Type", QPDFObjectHandle::newName("/Sig"));
    Valor.replaceKey("/Filter", QPDFObjectHandle::newName("/Adobe.PPKLite"));
    // This format signs detached: the CMS structure holds the signature and not the bytes of the
    // PDF it covers.
    Valor.replaceKey("/SubFilter", QPDFObjectHandle::newName("/ETSI.CAdES.detached"));
    // The first number is already final; the other three hold ten digits each to reserve room for
    // PreencherIntervalo.
    Valor.replaceKey("/ByteRange",
                     QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                         QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(Marcador),
                         QPDFObjectHandle::newInteger(Marcador), QPDFObjectHandle::newInteger(Marcador)}));
    // Assinar expects these bytes written in hexadecimal, two digits each: 16384 bytes give 32768
    // digits between the angle brackets.
    Valor.replaceKey("/Contents", QPDFObjectHandle::newString(std::string(TamanhoReservado, '\0')));
    Valor.replaceKey("/M", QPDFObjectHandle::newString(DataPdf(Agora)));
    Valor.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(Certificado.Nome()));

    // One dictionary serves as both form field and page annotation, so it carries the keys of the
    // two.
    QPDFObjectHandle Campo = QPDFObjectHandle::newDictionary();
    Campo.replaceKey("/FT", QPDFObjectHandle::newName("/Sig"));
    Campo.replaceKey("/T", QPDFObjectHandle::newUnicodeString("Assinatura do empregador"));
    Campo.replaceKey("/V", Documento.makeIndirectObject(Valor));
    Campo.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    Campo.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
    // The area is measured in millimetres from the top of the page and PDF counts from the bottom,
    // so the vertical axis is flipped for A4. With Y 250 and Altura 20, the lower edge is at 27 mm
    // (76.54 points) and the upper at 47 mm (133.23 points).
    Campo.replaceKey("/Rect", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                  QPDFObjectHandle::newReal(A.X * PontosPorMm, 2),
                                  QPDFObjectHandle::newReal(AlturaPagina - (A.Y + A.Altura) * PontosPorMm, 2),
                                  QPDFObjectHandle::newReal((A.X + A.Largura) * PontosPorMm, 2),
                                  QPDFObjectHandle::newReal(AlturaPagina - A.Y * PontosPorMm, 2)}));
    // Printed and locked, as an archival reader wants a visible signature to be.
    Campo.replaceKey("/F", QPDFObjectHandle::newInteger(4 + 128));
    Campo.replaceKey("/P", Paginas.front().getObjectHandle());
    QPDFObjectHandle Aspecto = QPDFObjectHandle::newDictionary();
    Aspecto.replaceKey("/N", Desenho);
    Campo.replaceKey("/AP", Aspecto);
    // Made indirect before it is listed, so that the page's /Annots and the form's /Fields refer
    // to one and the same object.
    Campo = Documento.makeIndirectObject(Campo);

    QPDFObjectHandle Pagina = Paginas.front().getObjectHandle();
    // A missing key reads as null, which is no array either; annotations already on the page are
    // kept.
    if (!Pagina.getKey("/Annots").isArray()) {
        Pagina.replaceKey("/Annots", QPDFObjectHandle::newArray());
    }
    Pagina.getKey("/Annots").appendItem(Campo);
    QPDFObjectHandle Formulario = QPDFObjectHandle::newDictionary();
    Formulario.replaceKey("/Fields", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{Campo}));
    // Bit 1 says that signatures exist, bit 2 that the file may only be appended to: a full
    // rewrite would break the signed offsets.
    Formulario.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3));
    Documento.getRoot().replaceKey("/AcroForm", Documento.makeIndirectObject(Formulario));
}

}  // namespace

std::string EscreverPdf(QPDF& Documento)
{
    QPDFWriter Escrita(Documento);
    Escrita.setOutputMemory();
    // The signature dictionary must stay where its bytes can be completed: outside any compressed stream.
    Escrita.setObjectStreamMode(qpdf_o_disable);
    // The file's identifier comes from its content instead of the clock, so equal documents are
    // written with equal identifiers.
    Escrita.setDeterministicID(true);
    Escrita.write();
    const std::shared_ptr<Buffer> Resultado = Escrita.getBufferSharedPointer();
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): qpdf's bytes taken as a text's
    return {reinterpret_cast<const char*>(Resultado->getBuffer()), Resultado->getSize()};
}

namespace {

// The byte range written over its placeholder, padded with blanks to the same width.
void PreencherIntervalo(std::string& Pdf, std::size_t Posicao, const std::array<std::size_t, 4>& Intervalo)
{
    // Spelled with the spacing qpdf gives an array, since its length decides how many bytes of the
    // file are replaced: 38.
    const std::string Antigo =
        "[ 0 " + std::to_string(Marcador) + " " + std::to_string(Marcador) + " " + std::to_string(Marcador) + " ]";
    std::string Novo = "[ " + std::to_string(Intervalo[0]) + " " + std::to_string(Intervalo[1]) + " " +
                       std::to_string(Intervalo[2]) + " " + std::to_string(Intervalo[3]) + " ]";
    // "[ 0 5000 37770 2230 ]" has 21 characters and gets 17 blanks, which PDF ignores after the
    // bracket. The numbers must not pass ten digits, or this would cut the closing bracket off.
    Novo.resize(Antigo.size(), ' ');
    Pdf.replace(Posicao, Antigo.size(), Novo);
}

}  // namespace

TAssinadorPdf::TAssinadorPdf(const TCertificadoAssinatura& Certificado, const TLugarAssinatura& Area, std::string Fonte)
    : FCertificado(Certificado), FArea(Area), FFonte(std::move(Fonte))
{
}

TAssinadorPdf::~TAssinadorPdf() = default;

QPDF& TAssinadorPdf::Aparencia(const std::string& Agora)
{
    // The time shown is to the second, so one drawing serves every receipt signed within it.
    if (!FAparencia || FAgoraDesenhado != Agora) {
        // qpdf reads from the memory it is given without copying it, so the bytes live in a member
        // beside the QPDF that uses them.
        FDesenho = DesenharAparencia(FArea, FFonte, FCertificado.Nome(), Agora);
        auto Lido = std::make_unique<QPDF>();
        Lido->setSuppressWarnings(true);
        Lido->processMemoryFile("assinatura.pdf", FDesenho.data(), FDesenho.size());
        FAparencia = std::move(Lido);
        // Recorded last: if drawing or reading throws, the next call with the same time tries
        // again.
        FAgoraDesenhado = Agora;
    }
    return *FAparencia;
}

void TAssinadorPdf::PrepararCampo(QPDF& Documento, const std::string& Agora)
{
    // The same Agora goes to the drawing and to the field's /M, so the time shown and the time
    // stored agree.
    AcrescentarCampo(Documento, Aparencia(Agora), FCertificado, FArea, Agora);
}

std::string TAssinadorPdf::Assinar(std::string Assinado) const
{
    // The placeholders are found in what qpdf wrote; the contents follow the byte range in the same dictionary.
    const std::string Intervalo = "/ByteRange [ 0 " + std::to_string(Marcador);
    // A search starting at npos finds nothing, so both lookups can run before the test. A second
    // placeholder is refused too, as it would be unclear which one to fill.
    const std::size_t PosicaoIntervalo = Assinado.find(Intervalo);
    const std::size_t Inicio = Assinado.find("/Contents <", PosicaoIntervalo);
    if (PosicaoIntervalo == std::string::npos || Inicio == std::string::npos ||
        Assinado.find(Intervalo, PosicaoIntervalo + 1) != std::string::npos) {
        throw Exception("Não foi possível assinar o PDF: o lugar da assinatura não foi achado no arquivo.");
    }
    // Abre is the index of "<" and Fecha that of ">"; the digits lie strictly between them.
    const std::size_t Abre = Inicio + std::string("/Contents ").size();
    const std::size_t Fecha = Assinado.find('>', Abre);
    if (Fecha == std::string::npos || Fecha - Abre - 1 != 2 * TamanhoReservado) {
        throw Exception("Não foi possível assinar o PDF: o lugar da assinatura não tem o tamanho reservado.");
    }
    // Two pairs of offset and length, before "<" and after ">". With Abre 5000, Fecha is 37769,
    // and a file of 40000 bytes gives 0, 5000, 37770, 2230.
    const std::array<std::size_t, 4> Faixas = {0, Abre, Fecha + 1, Assinado.size() - Fecha - 1};
    // Filled in before signing because the range itself lies within the signed bytes; changing it
    // afterwards would invalidate the signature.
    PreencherIntervalo(Assinado, PosicaoIntervalo + std::string("/ByteRange ").size(), Faixas);

    // The brackets are left out along with the digits, exactly as the range declares.
    const std::string Cms = FCertificado.Assinar(Assinado.substr(0, Abre) + Assinado.substr(Fecha + 1));
    if (Cms.size() > TamanhoReservado) {
        throw Exception("Não foi possível assinar o PDF: a assinatura (" + std::to_string(Cms.size()) +
                        " bytes) não cabe no espaço reservado de " + std::to_string(TamanhoReservado) + " bytes.");
    }
    constexpr const char* Hexa = "0123456789abcdef";
    // Each byte becomes two digits, high half first: 0xA7 as the first byte puts "a" at Abre + 1
    // and "7" at Abre + 2. Positions past the end of Cms keep the placeholder's zeros, so the
    // length stays the same.
    for (std::size_t I = 0; I < Cms.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(Cms[I]);
        Assinado[Abre + 1 + 2 * I] = Hexa[Byte >> 4U];
        Assinado[Abre + 2 + 2 * I] = Hexa[Byte & 0xFU];
    }
    return Assinado;
}
