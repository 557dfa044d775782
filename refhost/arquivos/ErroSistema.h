// The reason of a failed system call, in the user's language, for the messages nrwhost shows.
#pragma once

#include <string>

// The common reasons in Portuguese ("não existe", "sem permissão"...); any other as the system words it.
std::string DescricaoErro(int Erro);
