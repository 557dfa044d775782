#include "tests/suporte/Processo.h"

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

// What the child could not do before exec, sent back to the test through a pipe that exec closes.
enum class TEtapa : int { Entrada, Stdout, Stderr, Limite, Exec };

struct TFalhaFilho {
    TEtapa Etapa;
    int Erro;
};

const char* Descrever(TEtapa Etapa)
{
    switch (Etapa) {
    case TEtapa::Entrada: return "abrir /dev/null como entrada";
    case TEtapa::Stdout: return "abrir a saída padrão";
    case TEtapa::Stderr: return "abrir a saída de erros";
    case TEtapa::Limite: return "limitar o tamanho dos arquivos";
    case TEtapa::Exec: return "executá-lo";
    }
    return "iniciar";
}

// A pipe whose two ends are closed however Lancar ends.
class TTuboFalhas {
public:
    TTuboFalhas()
    {
        if (pipe2(FPontas, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2: " + std::string(std::strerror(errno)));
        }
    }
    ~TTuboFalhas()
    {
        FecharEscrita();
        close(FPontas[0]);
    }
    TTuboFalhas(const TTuboFalhas&) = delete;
    TTuboFalhas& operator=(const TTuboFalhas&) = delete;

    int Leitura() const { return FPontas[0]; }
    int Escrita() const { return FPontas[1]; }
    void FecharEscrita()
    {
        if (FPontas[1] >= 0) {
            close(FPontas[1]);
            FPontas[1] = -1;
        }
    }

private:
    int FPontas[2] = {-1, -1};
};

// The stream's file, as the shell's `>`/`>>` opens it; its descriptor otherwise.
struct TFluxoPronto {
    const char* Arquivo;
    int Flags;
    int Descritor;
};

TFluxoPronto Preparar(const TDestinoFluxo& Destino)
{
    const int Flags = O_WRONLY | O_CREAT | O_CLOEXEC | (Destino.Acrescentar ? O_APPEND : O_TRUNC);
    return {Destino.Arquivo.empty() ? nullptr : Destino.Arquivo.c_str(), Flags, Destino.Descritor};
}

[[noreturn]] void Falhar(int Tubo, TEtapa Etapa)
{
    const TFalhaFilho Falha = {Etapa, errno};
    [[maybe_unused]] const ssize_t Escritos = write(Tubo, &Falha, sizeof Falha);
    _exit(127);
}

// Puts Fluxo on Alvo. Opened with O_CLOEXEC, so that only the copy dup2 makes reaches the program.
void Redirecionar(const TFluxoPronto& Fluxo, int Alvo, int Tubo, TEtapa Etapa)
{
    const int Descritor = Fluxo.Arquivo != nullptr ? open(Fluxo.Arquivo, Fluxo.Flags, 0644) : Fluxo.Descritor;
    if (Descritor < 0 || dup2(Descritor, Alvo) < 0) {
        Falhar(Tubo, Etapa);
    }
}

// Between fork and exec only async-signal-safe calls: everything is prepared beforehand.
[[noreturn]] void PrepararFilho(const TFluxoPronto& Stdout, const TFluxoPronto& Stderr,
                                const std::optional<rlim_t>& Limite, char* const* Argv, char* const* Ambiente, int Tubo)
{
    Redirecionar({"/dev/null", O_RDONLY | O_CLOEXEC, -1}, STDIN_FILENO, Tubo, TEtapa::Entrada);
    Redirecionar(Stdout, STDOUT_FILENO, Tubo, TEtapa::Stdout);
    Redirecionar(Stderr, STDERR_FILENO, Tubo, TEtapa::Stderr);
    if (Limite) {
        const rlimit Teto = {*Limite, *Limite};
        // SIGXFSZ keeps its default, which ends a program, as in a user's shell: the program must see to it itself.
        if (signal(SIGXFSZ, SIG_DFL) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &Teto) != 0) {
            Falhar(Tubo, TEtapa::Limite);
        }
    }
    execve(Argv[0], Argv, Ambiente);
    Falhar(Tubo, TEtapa::Exec);
}

// The test's environment with Variaveis over it.
std::vector<std::string> Ambiente(const std::vector<std::string>& Variaveis)
{
    const auto Trocada = [&](const char* Variavel) {
        return std::any_of(Variaveis.begin(), Variaveis.end(), [&](const std::string& Nova) {
            const std::size_t Nome = Nova.find('=') + 1;
            return std::strncmp(Variavel, Nova.c_str(), Nome) == 0;
        });
    };
    std::vector<std::string> Todas;
    for (char** Variavel = environ; *Variavel != nullptr; ++Variavel) {
        if (!Trocada(*Variavel)) {
            Todas.emplace_back(*Variavel);
        }
    }
    Todas.insert(Todas.end(), Variaveis.begin(), Variaveis.end());
    return Todas;
}

std::vector<char*> Ponteiros(std::vector<std::string>& Textos)
{
    std::vector<char*> Lista;
    for (auto& Texto : Textos) {
        Lista.push_back(Texto.data());
    }
    Lista.push_back(nullptr);
    return Lista;
}

}  // namespace

pid_t Lancar(const TProcesso& Processo)
{
    if (Processo.Argumentos.empty()) {
        throw std::runtime_error("Lancar: nenhum programa dado");
    }
    std::vector<std::string> Argumentos = Processo.Argumentos;
    std::vector<std::string> Variaveis = Ambiente(Processo.Variaveis);
    const std::vector<char*> Argv = Ponteiros(Argumentos);
    const std::vector<char*> Envp = Ponteiros(Variaveis);
    const TFluxoPronto Stdout = Preparar(Processo.Stdout);
    const TFluxoPronto Stderr = Preparar(Processo.Stderr);
    TTuboFalhas Tubo;

    const pid_t Pid = fork();
    if (Pid < 0) {
        throw std::runtime_error("fork para " + Argumentos.front() + ": " + std::strerror(errno));
    }
    if (Pid == 0) {
        PrepararFilho(Stdout, Stderr, Processo.LimiteArquivo, Argv.data(), Envp.data(), Tubo.Escrita());
    }
    // The pipe's writing end lives on only in the child, until its exec closes it: end of file means it started.
    Tubo.FecharEscrita();
    TFalhaFilho Falha{};
    ssize_t Lidos = 0;
    do {
        Lidos = read(Tubo.Leitura(), &Falha, sizeof Falha);
    } while (Lidos < 0 && errno == EINTR);
    if (Lidos == 0) {
        return Pid;
    }
    AguardarFim(Pid);
    if (Lidos != static_cast<ssize_t>(sizeof Falha)) {
        throw std::runtime_error(Argumentos.front() + ": resposta incompleta do processo filho ao iniciar");
    }
    throw std::runtime_error(Argumentos.front() + ": não foi possível " + Descrever(Falha.Etapa) + ": " +
                             std::strerror(Falha.Erro));
}

int AguardarFim(pid_t Pid)
{
    int Estado = 0;
    while (waitpid(Pid, &Estado, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(Estado) ? WEXITSTATUS(Estado) : 128 + WTERMSIG(Estado);
}
