// What becomes of each finished receipt PDF before it is written: made PDF/A-2b, signed, or both, in one pass
// of qpdf over cairo's document.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "refhost/assinatura/AssinaturaPdf.h"

class TProcessadorPdf {
public:
    // PerfilIcc: the sRGB profile's bytes for PDF/A-2b, absent for none; Assinador: the signer, null for none.
    TProcessadorPdf(std::optional<std::string> PerfilIcc, std::unique_ptr<TAssinadorPdf> Assinador);

    // Pdf archived and signed at the current time. Raises Exception naming what failed.
    std::string Processar(const std::string& Pdf);

private:
    std::optional<std::string> FPerfilIcc;
    std::unique_ptr<TAssinadorPdf> FAssinador;
};
