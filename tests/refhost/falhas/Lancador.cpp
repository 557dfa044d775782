/*
 * Runs nrwhost in a child process with its output in files, then returns the exit code and what
 * was written. The parent builds the argument and environment arrays, forks, and waits; the child
 * redirects its standard streams, applies the size limit if there is one, and executes the
 * program. The arrays only point into vectors of strings, which must stay unchanged until the
 * fork.
 */
#include "tests/refhost/falhas/Lancador.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

// Between fork and exec only async-signal-safe calls: everything is prepared beforehand.
[[noreturn]] void PrepararFilho(const char* Stdout, bool Acrescentar, const char* Stderr,
                                const std::optional<rlim_t>& Limite, char* const* Argv, char* const* Ambiente)
{
    const int Entrada = open("/dev/null", O_RDONLY);
    const int Saida = open(Stdout, O_WRONLY | O_CREAT | (Acrescentar ? O_APPEND : O_TRUNC), 0644);
    const int Erros = open(Stderr, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (Entrada < 0 || Saida < 0 || Erros < 0 || dup2(Entrada, STDIN_FILENO) < 0 || dup2(Saida, STDOUT_FILENO) < 0 ||
        dup2(Erros, STDERR_FILENO) < 0) {
        // _exit skips the atexit handlers and stdio buffers inherited from the test process, which
        // exit would run and flush a second time. 127 is what a shell returns for a command it
        // can't run.
        _exit(127);
    }
    if (Limite) {
        // Soft and hard limits are equal, so an unprivileged program can't raise its own cap. It
        // covers every regular file the child writes, the captured stderr included.
        const rlimit Teto = {*Limite, *Limite};
        // SIGXFSZ keeps its default, which ends a program, as in a user's shell: nrwhost must see to it itself.
        if (signal(SIGXFSZ, SIG_DFL) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &Teto) != 0) {
            _exit(127);
        }
    }
    // Returns only on failure. There is no PATH search, so the program must be given as a path.
    execve(Argv[0], Argv, Ambiente);
    _exit(127);
}

}  // namespace

TResultado ExecutarNrwhostEm(const TAmbiente& Ambiente, const std::vector<std::string>& Argumentos)
{
    const TPastaTemporaria Pasta;
    const std::string Saida = Ambiente.Stdout.empty() ? Pasta.Caminho("stdout") : Ambiente.Stdout;
    const std::string Erros = Pasta.Caminho("stderr");
    std::vector<std::string> Todos = {Ambiente.Programa.empty() ? std::string(NRW_NRWHOST) : Ambiente.Programa};
    Todos.insert(Todos.end(), Argumentos.begin(), Argumentos.end());
    std::vector<char*> Argv;
    for (auto& Argumento : Todos) {
        Argv.push_back(Argumento.data());
    }
    Argv.push_back(nullptr);
    std::vector<std::string> Trocadas = Ambiente.Variaveis;
    if (!Ambiente.Bibliotecas.empty()) {
        Trocadas.push_back("LD_LIBRARY_PATH=" + Ambiente.Bibliotecas);
    }
    const auto Trocada = [&](const char* Variavel) {
        return std::any_of(Trocadas.begin(), Trocadas.end(), [&](const std::string& Nova) {
            // The compared length includes the '=', so replacing "A=1" drops an inherited "A=2"
            // but keeps "AB=2". Every entry must therefore contain an '='.
            const std::size_t Nome = Nova.find('=') + 1;
            return std::strncmp(Variavel, Nova.c_str(), Nome) == 0;
        });
    };
    std::vector<std::string> Variaveis;
    for (char** Variavel = environ; *Variavel != nullptr; ++Variavel) {
        if (!Trocada(*Variavel)) {
            Variaveis.emplace_back(*Variavel);
        }
    }
    Variaveis.insert(Variaveis.end(), Trocadas.begin(), Trocadas.end());
    std::vector<char*> Envp;
    for (auto& Variavel : Variaveis) {
        Envp.push_back(Variavel.data());
    }
    Envp.push_back(nullptr);

    const pid_t Pid = fork();
    if (Pid < 0) {
        throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
    }
    if (Pid == 0) {
        PrepararFilho(Saida.c_str(), Ambiente.AcrescentarStdout, Erros.c_str(), Ambiente.LimiteArquivo, Argv.data(),
                      Envp.data());
    }
    int Estado = 0;
    while (waitpid(Pid, &Estado, 0) < 0) {
        // A signal handled by the test process may interrupt the wait; the child is still running,
        // so wait again.
        if (errno != EINTR) {
            throw std::runtime_error("waitpid: " + std::string(std::strerror(errno)));
        }
    }
    TResultado Resultado;
    // Death by a signal is reported as a shell does: SIGKILL, 9, gives 137.
    Resultado.Saida = WIFEXITED(Estado) ? WEXITSTATUS(Estado) : 128 + WTERMSIG(Estado);
    // A destination chosen by the caller isn't read back: /dev/full, for one, yields zero bytes
    // without end.
    Resultado.Stdout = Ambiente.Stdout.empty() ? LerArquivo(Saida) : std::string();
    Resultado.Stderr = LerArquivo(Erros);
    return Resultado;
}
