/*
 * Gives the end-to-end tests what they need to run the real program and look at what it did. A
 * test makes a temporary folder, creates an SQLite database in it from a base schema plus its own
 * statements, and launches the program with its output going to files, a pipe or a
 * pseudo-terminal. Runs either go to the end in one call or stay open as an object that is read
 * line by line and signalled; there Esperar comes last, since it reaps the program and forgets its
 * pid. The trace is then parsed into events that tests filter by name or section.
 */
#include "tests/refhost/e2e/Apoio.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "refhost/dados/BancoSQLite.h"
#include "tests/suporte/Processo.h"

// The defaults in Linha let a test insert just the columns it cares about and still get a complete
// row. The query texts are stored as data, so their quotes are doubled: ''03'' reaches the table
// as '03'. Dependente02 returns a row of Mae only when pParentesco is '03' and pSexo is 2, and is
// empty for other values.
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
    // mkdtemp writes the chosen name over the six X in place, so it needs this string's own
    // writable buffer, and Modelo holds the real path afterwards.
    std::string Modelo = (std::filesystem::path(::testing::TempDir()) / "nrwhost_e2e_XXXXXX").string();
    if (mkdtemp(Modelo.data()) == nullptr) {
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    }
    FCaminho = Modelo;
}

TPastaTemporaria::~TPastaTemporaria()
{
    // The last action registered runs first, so whatever was set up later is undone before the
    // things it may rest on. The folder still exists while they run. An action must not let an
    // exception out, because leaving a destructor that way ends the whole test program.
    for (auto Acao = FAoRemover.rbegin(); Acao != FAoRemover.rend(); ++Acao) {
        (*Acao)();
    }
    // With an error code remove_all reports a failure instead of throwing, and a leftover folder
    // does not fail a test.
    std::error_code Erro;
    std::filesystem::remove_all(FCaminho, Erro);
}

// The caller's statements run after the base schema, so they can fill its tables straight away.
std::string CriarBanco(const TPastaTemporaria& Pasta, const std::string& Sql, const std::string& Nome)
{
    const std::string Caminho = Pasta.Caminho(Nome);
    // A throwaway database need not reach the disk: without this every statement of the script waits for a sync.
    // The setting is the creating connection's own; the file is the same.
    TBancoSQLite::CriarDeScript(Caminho, "PRAGMA synchronous = OFF;" + std::string(EsquemaBase) + Sql);
    return Caminho;
}

bool Existe(const std::string& Caminho) { return std::filesystem::exists(Caminho); }

// Builds an INSERT that numbers the contracts from 1 and uses the same number as the value: 3
// gives contracts 1, 2 and 3 worth 1, 2 and 3. The first row comes before the limit is tested, so
// a count below 1 still inserts one. The closing semicolon lets other statements be joined on.
std::string MuitosContratos(int Quantos)
{
    return "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " + std::to_string(Quantos) +
           ") INSERT INTO Linha (CodigoFuncContr, ValorEvento) SELECT I, I FROM N;";
}

namespace {

// One of the run's own descriptors (a pipe's end, a terminal), closed however the test leaves its scope.
class TDescritor {
public:
    // A value of -1 stands for holding nothing, and closing it does nothing.
    explicit TDescritor(int Descritor = -1) : FDescritor(Descritor) {}
    ~TDescritor() { Fechar(); }
    // The source is left at -1, so exactly one object closes the descriptor.
    TDescritor(TDescritor&& Outro) noexcept : FDescritor(Outro.Soltar()) {}
    TDescritor& operator=(TDescritor&& Outro) noexcept
    {
        // Without this test a self-assignment would close the descriptor and then keep -1.
        if (this != &Outro) {
            Fechar();
            FDescritor = Outro.Soltar();
        }
        return *this;
    }

    int operator*() const { return FDescritor; }
    // Hands the descriptor over to whoever closes it from now on.
    int Soltar() { return std::exchange(FDescritor, -1); }
    void Fechar()
    {
        if (FDescritor >= 0) {
            close(FDescritor);
            // The system reuses closed numbers, so a second close of the old one could hit an
            // unrelated descriptor.
            FDescritor = -1;
        }
    }

private:
    int FDescritor;
};

// A pseudo-terminal's two sides: the test keeps the master; the program gets the other side, opened here so that
// the test can close its copy once the program has it and see the end of the terminal (EIO) when the program ends.
struct TTerminal {
    TDescritor Mestre;
    TDescritor Escravo;
};

TTerminal AbrirTerminal()
{
    TTerminal Terminal;
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test run, and O_CLOEXEC
    // keeps the raw descriptor from being inherited across an exec.
    Terminal.Mestre = TDescritor(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    // The other side cannot be opened until grantpt and unlockpt have succeeded on the master, so
    // this order is fixed. On a throw, the members of Terminal close what was already opened.
    if (*Terminal.Mestre < 0 || grantpt(*Terminal.Mestre) != 0 || unlockpt(*Terminal.Mestre) != 0) {
        throw std::runtime_error("posix_openpt: " + std::string(std::strerror(errno)));
    }
    const char* Nome = ptsname(*Terminal.Mestre);
    if (Nome == nullptr) {
        throw std::runtime_error("ptsname: " + std::string(std::strerror(errno)));
    }
    Terminal.Escravo = TDescritor(open(Nome, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (*Terminal.Escravo < 0) {
        throw std::runtime_error(std::string("open ") + Nome + ": " + std::strerror(errno));
    }
    return Terminal;
}

// Puts the program's path in front as the first argument, falling back to the one fixed at build
// time when the caller names none.
std::vector<std::string> LinhaNrwhost(const std::string& Programa, const std::vector<std::string>& Argumentos)
{
    std::vector<std::string> Todos = {Programa.empty() ? std::string(NRW_NRWHOST) : Programa};
    Todos.insert(Todos.end(), Argumentos.begin(), Argumentos.end());
    return Todos;
}

}  // namespace

TResultado ExecutarNrwhost(const std::vector<std::string>& Argumentos) { return ExecutarNrwhostEm({}, Argumentos); }

// Output goes to files rather than pipes, so the program can write any amount while this function
// simply waits. The files live in Pasta and must be read before it goes out of scope.
TResultado ExecutarNrwhostEm(const TAmbiente& Ambiente, const std::vector<std::string>& Argumentos)
{
    const TPastaTemporaria Pasta;
    TProcesso Processo;
    Processo.Argumentos = LinhaNrwhost(Ambiente.Programa, Argumentos);
    Processo.Variaveis = Ambiente.Variaveis;
    if (!Ambiente.Bibliotecas.empty()) {
        Processo.Variaveis.push_back("LD_LIBRARY_PATH=" + Ambiente.Bibliotecas);
    }
    Processo.Stdout.Arquivo = Ambiente.Stdout.empty() ? Pasta.Caminho("stdout") : Ambiente.Stdout;
    Processo.Stdout.Acrescentar = Ambiente.AcrescentarStdout;
    Processo.Stderr.Arquivo = Pasta.Caminho("stderr");
    Processo.LimiteArquivo = Ambiente.LimiteArquivo;
    TResultado Resultado;
    Resultado.Saida = AguardarFim(Lancar(Processo));
    // When the caller chose the output file, Stdout stays empty here and the caller looks at that
    // file itself.
    Resultado.Stdout = Ambiente.Stdout.empty() ? LerArquivo(Processo.Stdout.Arquivo) : std::string();
    Resultado.Stderr = LerArquivo(Processo.Stderr.Arquivo);
    return Resultado;
}

// Both outputs share one terminal, so Stdout receives them mixed in the order written and Stderr
// stays empty.
TResultado ExecutarNrwhostNoTerminal(const std::vector<std::string>& Argumentos)
{
    TTerminal Terminal = AbrirTerminal();
    TProcesso Processo;
    Processo.Argumentos = LinhaNrwhost({}, Argumentos);
    Processo.Stdout.Descritor = *Terminal.Escravo;
    Processo.Stderr.Descritor = *Terminal.Escravo;
    TResultado Resultado;
    const pid_t Pid = Lancar(Processo);
    Terminal.Escravo.Fechar();
    // Read until the program's side is closed (EIO), so a full terminal never holds it up.
    for (;;) {
        char Bloco[4096];
        const ssize_t Lidos = read(*Terminal.Mestre, Bloco, sizeof Bloco);
        if (Lidos < 0 && errno == EINTR) {
            continue;
        }
        if (Lidos <= 0) {
            break;
        }
        Resultado.Stdout.append(Bloco, static_cast<std::size_t>(Lidos));
    }
    Resultado.Saida = AguardarFim(Pid);
    return Resultado;
}

TNrwhostEmExecucao::TNrwhostEmExecucao(const TPastaTemporaria& Pasta, const std::vector<std::string>& Argumentos,
                                       bool StderrNoTerminal)
    : FArquivoStderr(Pasta.Caminho("stderr_em_execucao"))
{
    int Tubo[2];
    if (pipe2(Tubo, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2: " + std::string(std::strerror(errno)));
    }
    // Both ends get an owner at once, so a throw from AbrirTerminal or Lancar further down leaks
    // neither.
    TDescritor Leitura(Tubo[0]);
    const TDescritor Escrita(Tubo[1]);
    TTerminal Terminal;
    TProcesso Processo;
    Processo.Argumentos = LinhaNrwhost({}, Argumentos);
    Processo.Stdout.Descritor = *Escrita;
    if (StderrNoTerminal) {
        Terminal = AbrirTerminal();
        Processo.Stderr.Descritor = *Terminal.Escravo;
    } else {
        Processo.Stderr.Arquivo = FArquivoStderr;
    }
    FPid = Lancar(Processo);
    // The program holds the pipe's writing end and the terminal's other side; the test keeps only its own ends.
    FSaida = Leitura.Soltar();
    // Without a terminal this stores -1, and that value is how Esperar and Stderr later tell the
    // two modes apart.
    FTerminal = Terminal.Mestre.Soltar();
}

TNrwhostEmExecucao::~TNrwhostEmExecucao()
{
    // After Esperar the pid is -1, and kill with -1 would signal every process the user is allowed
    // to reach. Otherwise the program is still unreaped: it is killed and then waited for, so that
    // no zombie stays behind.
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

// Returns lines without their line break and keeps what was read beyond them in FPendente. If one
// read brings "a\nb", this call returns "a" and the next continues from "b". A blank line is an
// empty string, while the end of the output is an empty optional.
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
            // A last line without a line break is still delivered, once; with FPendente emptied,
            // the next call reports the end.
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
        // poll ignores entries with a negative descriptor and clears their revents, so an output
        // that has ended drops out while the other is still awaited.
        pollfd Descritores[2] = {{SaidaAberta ? Saida : -1, POLLIN, 0}, {TerminalAberto ? FTerminal : -1, POLLIN, 0}};
        if (poll(Descritores, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        char Bloco[4096];
        // Any event leads to a read, not just POLLIN: a hang-up alone may be reported when the
        // writer is gone, and only the read that then finds nothing ends this side. Testing POLLIN
        // only would make the loop spin.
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
    // Tells the destructor that there is nothing left to kill or wait for.
    FPid = -1;
    return Estado;
}

// In terminal mode the text is gathered by Esperar and is empty before that call; in file mode
// whatever has been written so far can be read at any time.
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
                // The trace writes them in byte order, so each goes at the end of the map without a search.
                Objeto([&](const std::string& Parametro) {
                    // The end position is only a hint: a name out of order still lands in its
                    // place, and a repeated one overwrites the earlier value.
                    Evento.Parametros.insert_or_assign(Evento.Parametros.end(), Parametro, Texto());
                });
                return;
            }
            // Numbers are kept as their written digits, so every field is a text and is compared
            // as one.
            Evento.Campos[Nome] = Proximo() == '"' ? Texto() : Numero();
        });
        // Even a trailing blank is refused; a line must hold one object and nothing else.
        if (FPosicao != FTexto.size()) {
            Falhar("texto depois do objeto");
        }
        Evento.Evento = Evento.Campo("evento");
        return Evento;
    }

private:
    // Handles the braces, names, colons and commas, and leaves the value to Membro, which must
    // consume exactly that value or the next expected sign will not match. Blanks between the
    // parts are not skipped. A comma before the closing brace fails because a name must follow it.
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
        for (;;) {
            // The plain characters up to the next quote or escape are taken at once: a test may read the trace of
            // thousands of receipts, tens of megabytes.
            const std::size_t Marca = std::min(FTexto.find_first_of("\"\\", FPosicao), FTexto.size());
            Resultado.append(FTexto, FPosicao, Marca - FPosicao);
            FPosicao = Marca;
            // Running out of text also leaves the loop, and the Esperar after it then reports the
            // missing quote.
            if (FPosicao == FTexto.size() || FTexto[FPosicao] == '"') {
                break;
            }
            ++FPosicao;
            if (FPosicao >= FTexto.size()) {
                Falhar("escape incompleto");
            }
            char C = FTexto[FPosicao++];
            switch (C) {
            case 'n': C = '\n'; break;
            case 't': C = '\t'; break;
            case 'r': C = '\r'; break;
            case '"':
            case '\\':
            case '/': break;
            default: Falhar(std::string("escape \\") + C + " inesperado num trace de teste");
            }
            Resultado += C;
        }
        Esperar('"');
        return Resultado;
    }

    // Takes whole numbers only: from 1.5 it returns "1", and Objeto then fails on the point, where
    // it expects a comma or a brace.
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

    // The zero at the end of the text matches none of the signs looked for, so callers can compare
    // without checking the length first.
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

    // A reference and not a copy, so the line must outlive the reader; LerLinhaTrace creates and
    // uses it within one expression.
    const std::string& FTexto;
    std::size_t FPosicao = 0;
};

}  // namespace

// A missing field gives a visible marker, so a comparison in a test fails with a readable message
// instead of an exception.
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
    // getline accepts a last line without its line break, so a trace cut off right after a closing
    // brace would pass unnoticed without this check. An empty trace is valid and gives no events.
    if (!Texto.empty() && Texto.back() != '\n') {
        throw std::runtime_error("o trace não termina com uma linha inteira");
    }
    return Trace;
}

// Keeps the order of the trace and returns copies, so the result does not depend on the life of
// the trace passed in.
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
    // Fields hold digits as text, so the number is converted once and compared as a string:
    // section 3 matches "3".
    const std::string Indice = std::to_string(Secao);
    std::vector<TEventoTrace> Achadas;
    for (const auto& Linha : Trace) {
        if (Linha.Evento == "secao" && Linha.Campo("secao") == Indice) {
            Achadas.push_back(Linha);
        }
    }
    return Achadas;
}
