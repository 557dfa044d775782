// Where the certificate's password comes from, never the command line (which every user of the machine can list):
// the environment variable NRW_SENHA_CERTIFICADO, a file named with --senha-arquivo, or a prompt on the terminal.
#pragma once

#include <optional>
#include <string>

// Arquivo, when given, wins: its first line, the file readable by its owner only (as ssh asks of a key); else the
// variable, which is cleared once read, so that nothing started later inherits it. Without either, a prompt on /dev/tty with the echo off,
// when there is a terminal. Raises Exception, never with the password in it, when there is no way to get one.
std::string LerSenhaCertificado(const std::optional<std::string>& Arquivo);
