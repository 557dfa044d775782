/*
 * Marks a qpdf document as PDF/A-2B and gives it the parts that go with the mark. TornarPdfA
 * rewrites the document information, builds an XMP packet from the same values, embeds the colour
 * profile as output intent, removes opening actions and completes the CID fonts. The caller passes
 * in the profile, which LerPerfilSrgb reads and checks, and a time in the form AgoraUtc gives. The
 * changes are made in memory, so they must come before the document is written and signed.
 */
#include "refhost/assinatura/PdfArquivamento.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/TObject.h"
#include "refhost/arquivos/ErroSistema.h"

namespace {

// Works on one character at a time, so the ampersand of an entity it has just added is not escaped
// again. UTF-8 sequences pass unchanged, since their bytes are all 0x80 or above.
std::string EscaparXml(const std::string& Texto)
{
    std::string Saida;
    for (const char C : Texto) {
        switch (C) {
        case '&': Saida += "&amp;"; break;
        case '<': Saida += "&lt;"; break;
        case '>': Saida += "&gt;"; break;
        case '"': Saida += "&quot;"; break;
        default: Saida += C;
        }
    }
    return Saida;
}

// Gives UTF-8, as the XMP packet needs, whichever encoding the PDF string has. A missing
// dictionary, a missing key or a value that is no string all give an empty text.
std::string TextoDaInformacao(QPDFObjectHandle Informacao, const char* Chave)
{
    QPDFObjectHandle Valor = Informacao.isDictionary() ? Informacao.getKey(Chave) : QPDFObjectHandle::newNull();
    return Valor.isString() ? Valor.getUTF8Value() : std::string();
}

// The XMP packet: the same title, author, tools and dates as the document information, and the PDF/A mark.
std::string Xmp(const std::string& Titulo, const std::string& Autor, const std::string& Criador,
                const std::string& Produtor, const std::string& Agora)
{
    // The begin attribute holds the byte order mark in UTF-8, by which a reader scanning the file
    // recognises the packet's encoding.
    std::string Pacote =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\"\n"
        " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
        " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
        " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
        " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
        "<pdfaid:part>2</pdfaid:part>\n"
        "<pdfaid:conformance>B</pdfaid:conformance>\n"
        "<dc:format>application/pdf</dc:format>\n";
    // An empty title or author is left out here just as TornarPdfA leaves it out of the document
    // information, so the two keep agreeing.
    if (!Titulo.empty()) {
        Pacote += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + EscaparXml(Titulo) +
                  "</rdf:li></rdf:Alt></dc:title>\n";
    }
    if (!Autor.empty()) {
        Pacote += "<dc:creator><rdf:Seq><rdf:li>" + EscaparXml(Autor) + "</rdf:li></rdf:Seq></dc:creator>\n";
    }
    Pacote += "<xmp:CreatorTool>" + EscaparXml(Criador) + "</xmp:CreatorTool>\n";
    // XMP takes the ISO 8601 text as it is; the document information needs DataPdf's form of the
    // same instant.
    Pacote += "<xmp:CreateDate>" + Agora + "</xmp:CreateDate>\n";
    Pacote += "<xmp:ModifyDate>" + Agora + "</xmp:ModifyDate>\n";
    Pacote += "<pdf:Producer>" + EscaparXml(Produtor) + "</pdf:Producer>\n";
    Pacote += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n";
    // Room for a later editor to rewrite the packet in place, as XMP writers leave.
    Pacote += std::string(2000, ' ');
    // The "w" declares that the packet may be rewritten in place, which the padding above makes
    // possible.
    Pacote += "\n<?xpacket end=\"w\"?>";
    return Pacote;
}

// The glyph map of a CID font written out; Identity is what its absence means, and what cairo's subsets use.
void CompletarFontesCid(QPDF& Pdf)
{
    for (QPDFObjectHandle Objeto : Pdf.getAllObjects()) {
        if (Objeto.isDictionary() && Objeto.getKey("/Subtype").isNameAndEquals("/CIDFontType2") &&
            !Objeto.hasKey("/CIDToGIDMap")) {
            // PDF/A wants the map stated even where the default would do. A map already present is
            // kept. The handle refers to the document's own object, so the change reaches the
            // document.
            Objeto.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));
        }
    }
}

}  // namespace

// Keeps the digits and drops the separators: "2026-12-26T03:50:00Z" becomes "D:20261226035000Z".
// The final Z is added whatever the input says, so Iso must be in UTC, to the second, with no
// offset or fraction whose digits would be kept too.
std::string DataPdf(const std::string& Iso)
{
    std::string Data = "D:";
    for (const char C : Iso) {
        if (C >= '0' && C <= '9') {
            Data += C;
        }
    }
    return Data + "Z";
}

// Where icc-profiles-free puts its sRGB profile.
std::string PerfilSrgbPadrao() { return "/usr/share/color/icc/sRGB.icc"; }

std::string LerPerfilSrgb(const std::string& Caminho)
{
    std::ifstream Arquivo(Caminho, std::ios::binary);
    if (!Arquivo) {
        throw Exception("O perfil de cores sRGB '" + Caminho + "' de --pdfa não pôde ser lido: " +
                        DescricaoErro(errno) + " (instale o pacote icc-profiles-free).");
    }
    // Without the extra parentheses round the first argument this would declare a function.
    std::string Perfil((std::istreambuf_iterator<char>(Arquivo)), std::istreambuf_iterator<char>());
    // An ICC header: the colour space at byte 16, "RGB ", and the signature "acsp" at byte 36.
    if (Perfil.size() < 128 || Perfil.compare(16, 4, "RGB ") != 0 || Perfil.compare(36, 4, "acsp") != 0) {
        // The size is tested first because compare throws when its start lies beyond the end of
        // the text; 128 bytes is the length of an ICC header.
        throw Exception("'" + Caminho + "' não é um perfil de cores ICC RGB.");
    }
    return Perfil;
}

std::string AgoraUtc()
{
    const std::time_t Agora = std::time(nullptr);
    std::tm Partes{};
    // gmtime_r fills our own structure, not the buffer gmtime shares between callers.
    gmtime_r(&Agora, &Partes);
    std::array<char, 32> Texto{};
    // The 20 characters always fit: a zero length, which would leave the text empty, cannot happen.
    const std::size_t Escritos = std::strftime(Texto.data(), Texto.size(), "%Y-%m-%dT%H:%M:%SZ", &Partes);
    return {Texto.data(), Escritos};
}

void TornarPdfA(QPDF& Documento, const std::string& PerfilIcc, const std::string& Agora)
{
    QPDFObjectHandle Catalogo = Documento.getRoot();
    QPDFObjectHandle Trailer = Documento.getTrailer();
    QPDFObjectHandle Informacao = Trailer.getKey("/Info");
    // Title and author are read before /Info is replaced below; other entries of the old
    // dictionary are not carried over.
    const std::string Titulo = TextoDaInformacao(Informacao, "/Title");
    const std::string Autor = TextoDaInformacao(Informacao, "/Author");
    const std::string Criador = "nrwhost";
    const std::string Produtor = "nrwhost (cairo, qpdf)";

    // The document information, rewritten so that every entry has its twin in the XMP packet.
    QPDFObjectHandle NovaInformacao = QPDFObjectHandle::newDictionary();
    if (!Titulo.empty()) {
        NovaInformacao.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(Titulo));
    }
    if (!Autor.empty()) {
        NovaInformacao.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(Autor));
    }
    NovaInformacao.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(Criador));
    NovaInformacao.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(Produtor));
    NovaInformacao.replaceKey("/CreationDate", QPDFObjectHandle::newString(DataPdf(Agora)));
    NovaInformacao.replaceKey("/ModDate", QPDFObjectHandle::newString(DataPdf(Agora)));
    // The trailer must refer to /Info as an indirect object.
    Trailer.replaceKey("/Info", Documento.makeIndirectObject(NovaInformacao));

    QPDFObjectHandle Metadados = QPDFObjectHandle::newStream(&Documento, Xmp(Titulo, Autor, Criador, Produtor, Agora));
    Metadados.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    Metadados.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    Catalogo.replaceKey("/Metadata", Metadados);

    QPDFObjectHandle Perfil = QPDFObjectHandle::newStream(&Documento, PerfilIcc);
    // The number of colour components, which must match the profile: LerPerfilSrgb accepts only
    // RGB ones, hence 3.
    Perfil.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle Intencao = QPDFObjectHandle::newDictionary();
    Intencao.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    // PDF/A-2 keeps this name, in spite of the 1 in it.
    Intencao.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFA1"));
    Intencao.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    Intencao.replaceKey("/Info", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    Intencao.replaceKey("/DestOutputProfile", Perfil);
    // Replaces any output intents the document had, so this profile is the only one declared.
    Catalogo.replaceKey("/OutputIntents", QPDFObjectHandle::newArray({Documento.makeIndirectObject(Intencao)}));

    // Nothing that runs when the file opens.
    Catalogo.removeKey("/OpenAction");
    Catalogo.removeKey("/AA");
    CompletarFontesCid(Documento);
}
