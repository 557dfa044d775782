// nrwhost's bash completion, written from its table of options when it is built, so that the completion offers
// exactly the options the parser takes and the values they take.
#pragma once

#include <span>
#include <string>

#include "refhost/LinhaComando.h"

// The completion script of those options, for share/bash-completion/completions/nrwhost (it needs the
// bash-completion package's functions). Raises Exception, naming the option, for an entry the script could not carry
// as it is (a value the shell would expand or split, a file filter with a quote).
std::string TextoCompletacaoBash(std::span<const TDefinicaoOpcao> Definicoes = DefinicoesOpcoes());
