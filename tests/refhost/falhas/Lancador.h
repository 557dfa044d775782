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
    // RLIMIT_FSIZE in bytes. SIGXFSZ is ignored, so a write past the cap fails with EFBIG instead of ending the
    // program.
    std::optional<rlim_t> LimiteArquivo;
};

TResultado ExecutarNrwhostEm(const TAmbiente& Ambiente, const std::vector<std::string>& Argumentos);
