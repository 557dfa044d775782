// PDF/A-2b for the receipts that are kept for years: cairo's PDF taken apart with qpdf and written again with
// what an archival reader needs (XMP metadata that says the same as the document information, an output intent
// with the sRGB profile, a file identifier) and without what it refuses (encryption, actions, JavaScript).
// cairo embeds every font already; the CID fonts get the glyph map the format asks to be written out.
#pragma once

#include <string>

// Where the sRGB profile of the output intent is read from: the one Debian's icc-profiles-free installs.
std::string PerfilSrgbPadrao();

// Reads the ICC profile at Caminho. Raises Exception naming the file when it is missing or is no RGB profile.
std::string LerPerfilSrgb(const std::string& Caminho);

// Pdf made PDF/A-2b, stamped with Agora (UTC, as "2026-12-26T03:50:00Z"); PerfilIcc is the profile's bytes.
// Raises Exception when qpdf cannot read Pdf.
std::string TornarPdfA(const std::string& Pdf, const std::string& PerfilIcc, const std::string& Agora);

// The current time as TornarPdfA takes it.
std::string AgoraUtc();
