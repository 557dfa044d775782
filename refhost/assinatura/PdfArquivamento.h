// PDF/A-2b for the receipts that are kept for years: cairo's PDF taken apart with qpdf and written again with
// what an archival reader needs (XMP metadata that says the same as the document information, an output intent
// with the sRGB profile, a file identifier) and without what it refuses (encryption, actions, JavaScript).
// cairo embeds every font already; the CID fonts get the glyph map the format asks to be written out.
#pragma once

#include <string>

class QPDF;

// Where the sRGB profile of the output intent is read from: the one Debian's icc-profiles-free installs.
std::string PerfilSrgbPadrao();

// Reads the ICC profile at Caminho. Raises Exception naming the file when it is missing or is no RGB profile.
std::string LerPerfilSrgb(const std::string& Caminho);

// Documento made PDF/A-2b, stamped with Agora (UTC, as "2026-12-26T03:50:00Z"); PerfilIcc is the profile's bytes.
// It must then be written without object streams holding its metadata compressed (EscreverPdf does so).
void TornarPdfA(QPDF& Documento, const std::string& PerfilIcc, const std::string& Agora);

// "2026-12-26T03:50:00Z" as a PDF date, "D:20261226035000Z".
std::string DataPdf(const std::string& Iso);

// The current time as TornarPdfA takes it.
std::string AgoraUtc();
