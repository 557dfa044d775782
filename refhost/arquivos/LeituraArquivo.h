// A whole file read into memory, checked: what nrwhost reads this way (the template, the sample script) is either
// read entire or refused, never handed on cut short.
#pragma once

#include <cstddef>
#include <string>

// The bytes of Caminho. It must be a regular file (not a folder, a device or a pipe, which could be empty or
// never end) of at most Limite bytes. Raises Exception whose message is only the reason ("é uma pasta", "não
// existe"...), for the caller to name the file and what it is; a failed allocation raises std::bad_alloc.
std::string LerArquivoInteiro(const std::string& Caminho, std::size_t Limite);

// A size as people read it: "812 bytes", "3,5 MB".
std::string TextoTamanho(std::size_t Bytes);
