// The per-contract files of a selection as the one file a browser downloads: a zip archive made in memory with
// Debian's libzip, which keeps the format's details (CRC-32, UTF-8 names, zip64 past 4 GB) right for us.
#pragma once

#include <string>

// A zip archive of the regular files directly in Pasta, under the folder Prefixo inside it: the manifest
// (recibos.jsonl) first, then the rest by name; hidden files (a temporary left by a writer) are left out. A PDF
// is stored as it is (its content is compressed already), anything else deflated; every entry keeps its file's
// modification time. Raises Exception naming the file when one cannot be read or libzip fails.
std::string CompactarPasta(const std::string& Pasta, const std::string& Prefixo);
