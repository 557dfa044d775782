// How the fault tests run nrwhost: as a user does, but with standard output sent to any file (/dev/full) and,
// when asked, a cap on the size a file may reach, so that an ordinary disk refuses a write at a byte the test picks.
#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/refhost/e2e/Apoio.h"

struct TAmbiente {
    // The file standard output goes to; empty, a file of the run's own, read back into TResultado::Stdout.
    std::string Stdout;
    // Standard output opened for appending (`>>`) instead of truncated.
    bool AcrescentarStdout = false;
    // RLIMIT_FSIZE in bytes, set as `ulimit -f` sets it: SIGXFSZ is left to its default action.
    std::optional<rlim_t> LimiteArquivo;
    // Another nrwhost to run (a copy of the built one); empty, the built one.
    std::string Programa;
    // LD_LIBRARY_PATH for it, so that a copy loads the runtime library copied beside it; empty, left as it is.
    std::string Bibliotecas;
    // Further variables of the run's environment ("NOME=valor"), over those of the test's.
    std::vector<std::string> Variaveis;
};

TResultado ExecutarNrwhostEm(const TAmbiente& Ambiente, const std::vector<std::string>& Argumentos);
