// SHA-256 digests, as the receipts' manifest lists them, from OpenSSL's libcrypto.
#pragma once

#include <string>

// The digest of Dados in lowercase hex.
std::string Sha256DeTexto(const std::string& Dados);
