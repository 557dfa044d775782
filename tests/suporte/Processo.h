// The one way the tests start a program (nrwhost, a copy of it): as a user's shell starts it, with standard input
// from /dev/null, standard output and error each to a file or to a descriptor the test holds (a pipe, a terminal),
// variables of its own over the test's environment and, when asked, a cap on the size of the files it writes.
// POSIX only (fork and exec); not part of the installed test kit.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// Where one of the program's standard streams goes: the file Arquivo, opened for it (created with mode 0644,
// truncated or appended to), or else the open descriptor Descritor, which the program gets as it is.
struct TDestinoFluxo {
    std::string Arquivo;
    bool Acrescentar = false;  // `>>` instead of `>`
    int Descritor = -1;
};

struct TProcesso {
    // The program's path first, then its arguments.
    std::vector<std::string> Argumentos;
    // "NOME=valor", over the test's own environment (a name given here replaces the test's).
    std::vector<std::string> Variaveis;
    TDestinoFluxo Stdout;
    TDestinoFluxo Stderr;
    // RLIMIT_FSIZE in bytes, set as `ulimit -f` sets it: SIGXFSZ is left to its default action, which ends a program.
    std::optional<rlim_t> LimiteArquivo;
};

// Starts the program and gives its process id; the caller waits for it with AguardarFim. Descriptors the test
// opened without O_CLOEXEC are inherited, so open the test's own ends of pipes and terminals with it. Raises
// std::runtime_error, naming the program and the reason, when it cannot be started (no such file, a stream that
// cannot be opened): nothing is left running then.
pid_t Lancar(const TProcesso& Processo);

// Waits for the program to end: its exit status, or 128 + the signal that ended it, as a shell reports it; -1 when
// Pid is no child of the test's still to be waited for.
int AguardarFim(pid_t Pid);
