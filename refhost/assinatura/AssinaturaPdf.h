// A receipt PDF signed as PAdES baseline B: a signature field whose visible appearance, in the box the employer
// signs (field 57), names the signer and the time, and whose value is a detached CMS signature (OpenSSL's) of the
// whole file but the signature itself, as the byte range says. qpdf writes the structure; the file is then
// completed in place, so that every byte the range covers is final before it is signed.
#pragma once

#include <memory>
#include <string>

#include "refhost/assinatura/CertificadoAssinatura.h"

class QPDF;

// A place of the A4 page, in mm from its top left corner.
struct TLugarAssinatura {
    double X = 0;
    double Y = 0;
    double Largura = 0;
    double Altura = 0;
};

// Signs the receipts of a run with one certificate, shown in one place of the first page, in one type.
class TAssinadorPdf {
public:
    // Certificado must outlive the signer. Area in mm from the page's top left corner.
    TAssinadorPdf(const TCertificadoAssinatura& Certificado, const TLugarAssinatura& Area, std::string Fonte);
    ~TAssinadorPdf();
    TAssinadorPdf(const TAssinadorPdf&) = delete;
    TAssinadorPdf& operator=(const TAssinadorPdf&) = delete;

    // Adds to Documento the signature field, signed at Agora (UTC, "2026-12-26T03:50:00Z"), with its byte range
    // and contents as placeholders of their final size. A PDF/A stays PDF/A: the appearance's type is embedded
    // and nothing it adds is forbidden there. Documento must then be written with EscreverPdf.
    void PrepararCampo(QPDF& Documento, const std::string& Agora);
    // The written document with its byte range filled in and its CMS signature in place. Raises Exception when
    // the placeholders are not found or the signature cannot be made.
    std::string Assinar(std::string Assinado) const;

private:
    QPDF& Aparencia(const std::string& Agora);

    const TCertificadoAssinatura& FCertificado;
    TLugarAssinatura FArea;
    std::string FFonte;
    // The last appearance drawn: receipts signed within the same second share it.
    std::string FAgoraDesenhado;
    std::string FDesenho;
    std::unique_ptr<QPDF> FAparencia;
};

// Documento written as the receipts need it: no object streams (the signature's placeholders and the XMP packet
// must stay readable in place), a file identifier derived from the content.
std::string EscreverPdf(QPDF& Documento);
