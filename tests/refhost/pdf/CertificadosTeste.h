// The certificates the signature tests sign with, made by the openssl command (once a day in the tests' cache
// folder, XDG_CACHE_HOME, when there is one) and copied into a folder of the test's: a
// throwaway CA (ca.pem), a signing certificate (assinante.p12) and one that may not sign (cifrador.p12), both
// issued to SignatarioTeste and valid for 10 days, with the password SenhaCertificadoTeste; a file that is no
// certificate (texto.p12); the password in senha.txt (mode 600) and senha-aberta.txt (mode 644).
#pragma once

#include <string>

extern const std::string SenhaCertificadoTeste;
extern const std::string SignatarioTeste;

// Makes them in Pasta; gives back what the commands wrote when one failed, nothing when all were made.
std::string CriarCertificadosTeste(const std::string& Pasta);
