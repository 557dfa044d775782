#include "tests/refhost/e2e/Apoio.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "refhost/dados/BancoSQLite.h"

extern char** environ;

const char* const EsquemaBase = R"(
CREATE TABLE ConsultaSQL (Nome TEXT PRIMARY KEY, Texto TEXT NOT NULL);
CREATE TABLE PensaoJud (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, TipoPgto INTEGER,
                        IMPRIMIRCAMPO27RESC TEXT, PercValor REAL);
CREATE TABLE LicencaMaternidade (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, DataInicio TEXT, DataFim TEXT);
CREATE TABLE Mae (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, Nome TEXT);
CREATE TABLE Linha (
    Id INTEGER PRIMARY KEY,
    CodigoEmpresa INTEGER DEFAULT 1, CodigoFuncContr INTEGER DEFAULT 1, Complementar TEXT DEFAULT '',
    DiasSaldoSalario INTEGER DEFAULT 30, DiasTrab INTEGER DEFAULT 30, CodigoSaque INTEGER DEFAULT 1,
    AvosFeriasProp INTEGER DEFAULT 6, TipoEvento INTEGER DEFAULT 1, CampoRescisao INTEGER DEFAULT 29,
    CodigoEvento INTEGER DEFAULT 100, CodigoEstrut TEXT DEFAULT '01.01.01.01', ValorEvento REAL DEFAULT 0,
    ReferEvento REAL DEFAULT 0, DATARESC TEXT DEFAULT '2024-05-31');
INSERT INTO ConsultaSQL VALUES ('ReciboRescisao',
    'SELECT CodigoEmpresa, CodigoFuncContr, Complementar, DiasSaldoSalario, DiasTrab, CodigoSaque, AvosFeriasProp,
            TipoEvento, CampoRescisao, CodigoEvento, CodigoEstrut, ValorEvento, ReferEvento, DATARESC
       FROM Linha ORDER BY Id');
INSERT INTO ConsultaSQL VALUES ('Dependente02',
    'SELECT 0, Nome FROM Mae
      WHERE CodigoEmpresa = :pCodigoEmpresa AND CodigoFuncContr = :pCodigoFuncContr
        AND :pParentesco = ''03'' AND :pSexo = 2');
)";

TPastaTemporaria::TPastaTemporaria()
{
    std::string Modelo = (std::filesystem::path(::testing::TempDir()) / "nrwhost_e2e_XXXXXX").string();
    if (mkdtemp(Modelo.data()) == nullptr) {
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    }
    FCaminho = Modelo;
}

TPastaTemporaria::~TPastaTemporaria()
{
    for (auto Acao = FAoRemover.rbegin(); Acao != FAoRemover.rend(); ++Acao) {
        (*Acao)();
    }
    std::error_code Erro;
    std::filesystem::remove_all(FCaminho, Erro);
}

std::string CriarBanco(const TPastaTemporaria& Pasta, const std::string& Sql, const std::string& Nome)
{
    const std::string Caminho = Pasta.Caminho(Nome);
    TBancoSQLite::CriarDeScript(Caminho, std::string(EsquemaBase) + Sql);
    return Caminho;
}

void EscreverArquivo(const std::string& Caminho, const std::string& Texto)
{
    std::ofstream(Caminho, std::ios::binary) << Texto;
}

std::string LerArquivo(const std::string& Caminho)
{
    std::ifstream Arquivo(Caminho, std::ios::binary);
    std::ostringstream Texto;
    Texto << Arquivo.rdbuf();
    return Texto.str();
}

bool Existe(const std::string& Caminho) { return std::filesystem::exists(Caminho); }

namespace {

// The file actions of one run, released however the spawn ends.
class TAcoes {
public:
    TAcoes() { posix_spawn_file_actions_init(&FAcoes); }
    ~TAcoes() { posix_spawn_file_actions_destroy(&FAcoes); }
    TAcoes(const TAcoes&) = delete;
    TAcoes& operator=(const TAcoes&) = delete;
    posix_spawn_file_actions_t* operator&() { return &FAcoes; }

private:
    posix_spawn_file_actions_t FAcoes{};
};

pid_t Lancar(const std::vector<std::string>& Argumentos, posix_spawn_file_actions_t* Acoes)
{
    std::vector<std::string> Todos = {NRW_NRWHOST};
    Todos.insert(Todos.end(), Argumentos.begin(), Argumentos.end());
    std::vector<char*> Argv;
    for (auto& Argumento : Todos) {
        Argv.push_back(Argumento.data());
    }
    Argv.push_back(nullptr);
    pid_t Pid = -1;
    const int Erro = posix_spawn(&Pid, NRW_NRWHOST, Acoes, nullptr, Argv.data(), environ);
    if (Erro != 0) {
        throw std::runtime_error("posix_spawn " NRW_NRWHOST ": " + std::string(std::strerror(Erro)));
    }
    return Pid;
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

}  // namespace

TResultado ExecutarNrwhost(const std::vector<std::string>& Argumentos)
{
    const TPastaTemporaria Pasta;
    const std::string Saida = Pasta.Caminho("stdout");
    const std::string Erros = Pasta.Caminho("stderr");
    TAcoes Acoes;
    posix_spawn_file_actions_addopen(&Acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Acoes, STDOUT_FILENO, Saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Acoes, STDERR_FILENO, Erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    TResultado Resultado;
    Resultado.Saida = AguardarFim(Lancar(Argumentos, &Acoes));
    Resultado.Stdout = LerArquivo(Saida);
    Resultado.Stderr = LerArquivo(Erros);
    return Resultado;
}

TResultado ExecutarNrwhostNoTerminal(const std::vector<std::string>& Argumentos)
{
    const int Mestre = posix_openpt(O_RDWR | O_NOCTTY);
    if (Mestre < 0 || grantpt(Mestre) != 0 || unlockpt(Mestre) != 0) {
        throw std::runtime_error("posix_openpt: " + std::string(std::strerror(errno)));
    }
    const std::string Escravo = ptsname(Mestre);
    TAcoes Acoes;
    posix_spawn_file_actions_addopen(&Acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Acoes, STDOUT_FILENO, Escravo.c_str(), O_WRONLY | O_NOCTTY, 0);
    posix_spawn_file_actions_adddup2(&Acoes, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&Acoes, Mestre);
    TResultado Resultado;
    const pid_t Pid = Lancar(Argumentos, &Acoes);
    // Read until the program's side is closed (EIO), so a full terminal never holds it up.
    for (;;) {
        char Bloco[4096];
        const ssize_t Lidos = read(Mestre, Bloco, sizeof Bloco);
        if (Lidos < 0 && errno == EINTR) {
            continue;
        }
        if (Lidos <= 0) {
            break;
        }
        Resultado.Stdout.append(Bloco, static_cast<std::size_t>(Lidos));
    }
    Resultado.Saida = AguardarFim(Pid);
    close(Mestre);
    return Resultado;
}

TNrwhostEmExecucao::TNrwhostEmExecucao(const TPastaTemporaria& Pasta, const std::vector<std::string>& Argumentos,
                                       bool StderrNoTerminal)
    : FArquivoStderr(Pasta.Caminho("stderr_em_execucao"))
{
    int Tubo[2];
    if (pipe(Tubo) != 0) {
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    }
    std::string NomeTerminal;
    if (StderrNoTerminal) {
        FTerminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (FTerminal < 0 || grantpt(FTerminal) != 0 || unlockpt(FTerminal) != 0) {
            throw std::runtime_error("posix_openpt: " + std::string(std::strerror(errno)));
        }
        NomeTerminal = ptsname(FTerminal);
    }
    TAcoes Acoes;
    posix_spawn_file_actions_addopen(&Acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&Acoes, Tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&Acoes, Tubo[0]);
    posix_spawn_file_actions_addclose(&Acoes, Tubo[1]);
    if (StderrNoTerminal) {
        posix_spawn_file_actions_addopen(&Acoes, STDERR_FILENO, NomeTerminal.c_str(), O_WRONLY | O_NOCTTY, 0);
    } else {
        posix_spawn_file_actions_addopen(&Acoes, STDERR_FILENO, FArquivoStderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    FPid = Lancar(Argumentos, &Acoes);
    close(Tubo[1]);
    FSaida = Tubo[0];
}

TNrwhostEmExecucao::~TNrwhostEmExecucao()
{
    if (FPid > 0) {
        kill(FPid, SIGKILL);
        AguardarFim(FPid);
    }
    if (FSaida >= 0) {
        close(FSaida);
    }
    if (FTerminal >= 0) {
        close(FTerminal);
    }
}

std::optional<std::string> TNrwhostEmExecucao::LerLinha()
{
    for (;;) {
        if (const auto Fim = FPendente.find('\n'); Fim != std::string::npos) {
            std::string Linha = FPendente.substr(0, Fim);
            FPendente.erase(0, Fim + 1);
            return Linha;
        }
        char Bloco[4096];
        const ssize_t Lidos = read(FSaida, Bloco, sizeof Bloco);
        if (Lidos < 0 && errno == EINTR) {
            continue;
        }
        if (Lidos <= 0) {
            if (FPendente.empty()) {
                return std::nullopt;
            }
            return std::exchange(FPendente, {});
        }
        FPendente.append(Bloco, static_cast<std::size_t>(Lidos));
    }
}

void TNrwhostEmExecucao::Sinalizar(int Sinal) { kill(FPid, Sinal); }

int TNrwhostEmExecucao::Esperar(std::string& Resto)
{
    // Both outputs are drained together: a full pipe or terminal would hold the program up.
    Resto = std::exchange(FPendente, {});
    const int Saida = FSaida;
    bool SaidaAberta = true;
    bool TerminalAberto = FTerminal >= 0;
    while (SaidaAberta || TerminalAberto) {
        pollfd Descritores[2] = {{SaidaAberta ? Saida : -1, POLLIN, 0}, {TerminalAberto ? FTerminal : -1, POLLIN, 0}};
        if (poll(Descritores, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        char Bloco[4096];
        if (Descritores[0].revents != 0) {
            const ssize_t Lidos = read(Saida, Bloco, sizeof Bloco);
            if (Lidos > 0) {
                Resto.append(Bloco, static_cast<std::size_t>(Lidos));
            } else {
                SaidaAberta = false;
            }
        }
        if (Descritores[1].revents != 0) {
            const ssize_t Lidos = read(FTerminal, Bloco, sizeof Bloco);
            if (Lidos > 0) {
                FStderrTerminal.append(Bloco, static_cast<std::size_t>(Lidos));
            } else {
                TerminalAberto = false;  // EIO once the program closed its side
            }
        }
    }
    const int Estado = AguardarFim(FPid);
    FPid = -1;
    return Estado;
}

std::string TNrwhostEmExecucao::Stderr() { return FTerminal >= 0 ? FStderrTerminal : LerArquivo(FArquivoStderr); }

// --- The trace ---

namespace {

// Reads the one-level objects the trace is made of: texts, whole numbers and, for "parametros", an object of texts.
class TLeitorJson {
public:
    explicit TLeitorJson(const std::string& Texto) : FTexto(Texto) {}

    TEventoTrace Linha()
    {
        TEventoTrace Evento;
        Objeto([&](const std::string& Nome) {
            if (Nome == "parametros") {
                Objeto([&](const std::string& Parametro) { Evento.Parametros[Parametro] = Texto(); });
                return;
            }
            Evento.Campos[Nome] = Proximo() == '"' ? Texto() : Numero();
        });
        if (FPosicao != FTexto.size()) {
            Falhar("texto depois do objeto");
        }
        Evento.Evento = Evento.Campo("evento");
        return Evento;
    }

private:
    template <class TMembro>
    void Objeto(TMembro Membro)
    {
        Esperar('{');
        if (Proximo() == '}') {
            ++FPosicao;
            return;
        }
        for (;;) {
            const std::string Nome = Texto();
            Esperar(':');
            Membro(Nome);
            if (Proximo() == ',') {
                ++FPosicao;
                continue;
            }
            Esperar('}');
            return;
        }
    }

    std::string Texto()
    {
        Esperar('"');
        std::string Resultado;
        while (FPosicao < FTexto.size() && FTexto[FPosicao] != '"') {
            char C = FTexto[FPosicao++];
            if (C == '\\') {
                if (FPosicao >= FTexto.size()) {
                    Falhar("escape incompleto");
                }
                C = FTexto[FPosicao++];
                switch (C) {
                case 'n': C = '\n'; break;
                case 't': C = '\t'; break;
                case 'r': C = '\r'; break;
                case '"':
                case '\\':
                case '/': break;
                default: Falhar(std::string("escape \\") + C + " inesperado num trace de teste");
                }
            }
            Resultado += C;
        }
        Esperar('"');
        return Resultado;
    }

    std::string Numero()
    {
        const std::size_t Inicio = FPosicao;
        if (Proximo() == '-') {
            ++FPosicao;
        }
        while (FPosicao < FTexto.size() && FTexto[FPosicao] >= '0' && FTexto[FPosicao] <= '9') {
            ++FPosicao;
        }
        if (FPosicao == Inicio) {
            Falhar("valor inesperado");
        }
        return FTexto.substr(Inicio, FPosicao - Inicio);
    }

    char Proximo() const { return FPosicao < FTexto.size() ? FTexto[FPosicao] : '\0'; }

    void Esperar(char C)
    {
        if (Proximo() != C) {
            Falhar(std::string("esperava '") + C + "'");
        }
        ++FPosicao;
    }

    [[noreturn]] void Falhar(const std::string& Motivo) const
    {
        throw std::runtime_error("linha de trace inválida (" + Motivo + " na posição " + std::to_string(FPosicao) +
                                 "): " + FTexto);
    }

    const std::string& FTexto;
    std::size_t FPosicao = 0;
};

}  // namespace

std::string TEventoTrace::Campo(const std::string& Nome) const
{
    const auto Achado = Campos.find(Nome);
    return Achado != Campos.end() ? Achado->second : std::string("(ausente)");
}

TEventoTrace LerLinhaTrace(const std::string& Linha) { return TLeitorJson(Linha).Linha(); }

std::vector<TEventoTrace> LerTrace(const std::string& Texto)
{
    std::vector<TEventoTrace> Trace;
    std::istringstream Linhas(Texto);
    for (std::string Linha; std::getline(Linhas, Linha);) {
        Trace.push_back(LerLinhaTrace(Linha));
    }
    if (!Texto.empty() && Texto.back() != '\n') {
        throw std::runtime_error("o trace não termina com uma linha inteira");
    }
    return Trace;
}

std::vector<TEventoTrace> Eventos(const std::vector<TEventoTrace>& Trace, const std::string& Evento)
{
    std::vector<TEventoTrace> Achados;
    for (const auto& Linha : Trace) {
        if (Linha.Evento == Evento) {
            Achados.push_back(Linha);
        }
    }
    return Achados;
}

std::vector<TEventoTrace> Secoes(const std::vector<TEventoTrace>& Trace, int Secao)
{
    std::vector<TEventoTrace> Achadas;
    for (const auto& Linha : Eventos(Trace, "secao")) {
        if (Linha.Campo("secao") == std::to_string(Secao)) {
            Achadas.push_back(Linha);
        }
    }
    return Achadas;
}
