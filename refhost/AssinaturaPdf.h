// A receipt PDF signed as PAdES baseline B: a signature field whose visible appearance, in the box the employer
// signs (field 57), names the signer and the time, and whose value is a detached CMS signature (OpenSSL's) of the
// whole file but the signature itself, as the byte range says. qpdf writes the structure; the file is then
// completed in place, so that every byte the range covers is final before it is signed.
#pragma once

#include <optional>
#include <string>

#include "refhost/CertificadoAssinatura.h"
#include "refhost/Formulario.h"

// Where the signature is shown on the first page: the part of box 57 under its caption, in mm from the page's top
// left corner; nothing when the form has no box 57.
std::optional<TFormulario::TArea> AreaDaAssinatura(const TFormulario& Formulario);

// What a signature needs besides the PDF: the certificate, where it shows, in which type, and when it was made
// (UTC, "2026-12-26T03:50:00Z").
struct TAssinaturaPdf {
    const TCertificadoAssinatura& Certificado;
    TFormulario::TArea Area;
    std::string Fonte;
    std::string Agora;
};

// Pdf signed. A PDF/A stays PDF/A: the appearance's type is embedded and nothing it adds is forbidden there.
// Raises Exception when qpdf cannot read Pdf or the signature cannot be made.
std::string AssinarPdf(const std::string& Pdf, const TAssinaturaPdf& Assinatura);
