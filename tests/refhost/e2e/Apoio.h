// What the end-to-end tests of nrwhost share: a temporary folder, small SQLite databases built there from SQL text,
// the built nrwhost (or a copy of it) run as a user runs it, and its JSON Lines trace read back into events.
#pragma once

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/suporte/ArquivosDeTeste.h"
#include "tests/suporte/LinhasDoTexto.h"

// A folder of its own for one test, removed with everything in it when the test ends.
class TPastaTemporaria {
public:
    TPastaTemporaria();
    ~TPastaTemporaria();
    TPastaTemporaria(const TPastaTemporaria&) = delete;
    TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;

    // A path inside the folder.
    std::string Caminho(const std::string& Nome) const { return FCaminho + "/" + Nome; }
    // Something to undo when the folder goes (a database made on a server for the test), last registered first.
    void AoRemover(std::function<void()> Acao) const { FAoRemover.push_back(std::move(Acao)); }

private:
    std::string FCaminho;
    mutable std::vector<std::function<void()>> FAoRemover;
};

// The fixture tables every test database starts from: ConsultaSQL with the main query ReciboRescisao over the
// table Linha (one row per event, in Id order, every column with a default so that a test names only what
// matters) and Dependente02 over the table Mae; PensaoJud and LicencaMaternidade, empty.
extern const char* const EsquemaBase;

// Builds Nome in the folder from EsquemaBase followed by Sql, and gives back its path.
std::string CriarBanco(const TPastaTemporaria& Pasta, const std::string& Sql, const std::string& Nome = "teste.db");

bool Existe(const std::string& Caminho);

// Small fixtures many tests start from: one contract of one row, a template that prints only each contract's C0,
// three contracts of one row each, and what a file the run replaces held before.
inline constexpr const char* UmContrato = "INSERT INTO Linha (ValorEvento) VALUES (10);";
inline constexpr const char* ModeloMinimo = "[secao 12]\nRecibo do contrato {c:CodigoFuncContr}: {p:C0}\n";
inline constexpr const char* TresContratos = R"(
    INSERT INTO Linha (CodigoFuncContr, ValorEvento) VALUES (10, 100), (11, 200), (12, 300);
)";
inline constexpr const char* SaidaAntiga = "recibos de uma impressão anterior\n";

// Contracts of one row each, as many as asked (SQL both engines run).
std::string MuitosContratos(int Quantos);

// Sets (or, with nullopt, removes) an environment variable for one test, as nrwhost inherits it; restores it after.
class TVariavel {
public:
    TVariavel(const char* Nome, const std::optional<std::string>& Valor) : FNome(Nome)
    {
        if (const char* Antes = getenv(Nome)) {
            FAntes = Antes;
        }
        Valor ? setenv(Nome, Valor->c_str(), 1) : unsetenv(Nome);
    }
    ~TVariavel() { FAntes ? setenv(FNome, FAntes->c_str(), 1) : unsetenv(FNome); }
    TVariavel(const TVariavel&) = delete;
    TVariavel& operator=(const TVariavel&) = delete;

private:
    const char* FNome;
    std::optional<std::string> FAntes;
};

// How a run of nrwhost ended.
struct TResultado {
    int Saida = -1;  // the exit status, or 128 + the signal that ended it
    std::string Stdout;
    std::string Stderr;
};

// Runs the built nrwhost with these arguments and waits for it: standard input from /dev/null, standard output and
// stderr each to a file of the run's own, read back into the result.
TResultado ExecutarNrwhost(const std::vector<std::string>& Argumentos);

// What a run changes from that: where standard output goes, a cap on the size of the files written (so that an
// ordinary disk refuses a write at a byte the test picks), another program, its environment.
struct TAmbiente {
    // The file standard output goes to (/dev/full, the output itself); empty, a file of the run's own, read back
    // into TResultado::Stdout.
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

// The same with standard output and stderr on one pseudo-terminal, as a person at a terminal runs it: what the
// terminal received is in Stdout (its line discipline writes "\r\n" for each newline), Stderr stays empty.
TResultado ExecutarNrwhostNoTerminal(const std::vector<std::string>& Argumentos);

// A running nrwhost whose standard output is read line by line while it runs (its stderr goes to a file).
class TNrwhostEmExecucao {
public:
    // Terminal: give stderr a pseudo-terminal instead of a file, read back by Stderr().
    TNrwhostEmExecucao(const TPastaTemporaria& Pasta, const std::vector<std::string>& Argumentos,
                       bool StderrNoTerminal = false);
    ~TNrwhostEmExecucao();
    TNrwhostEmExecucao(const TNrwhostEmExecucao&) = delete;
    TNrwhostEmExecucao& operator=(const TNrwhostEmExecucao&) = delete;

    // The next line of standard output without its newline; nothing at the end of the output.
    std::optional<std::string> LerLinha();
    void Sinalizar(int Sinal);
    // Reads what is left of standard output into Resto, then waits for the end; gives the exit status.
    int Esperar(std::string& Resto);
    std::string Stderr();
    pid_t Pid() const { return FPid; }

private:
    pid_t FPid = -1;
    int FSaida = -1;
    std::string FPendente;  // read from the pipe, not yet handed out as a line
    int FTerminal = -1;
    std::string FArquivoStderr;
    std::string FStderrTerminal;
};

// One line of the trace. Campos holds the line's plain values as text (numbers with their digits); Parametros the
// "parametros" object of a section line. A line that is not such an object fails the test that reads it.
struct TEventoTrace {
    std::string Evento;
    std::map<std::string, std::string> Campos;
    std::map<std::string, std::string> Parametros;

    std::string Campo(const std::string& Nome) const;
};
std::vector<TEventoTrace> LerTrace(const std::string& Texto);

TEventoTrace LerLinhaTrace(const std::string& Linha);

// The events of that kind, in order.
std::vector<TEventoTrace> Eventos(const std::vector<TEventoTrace>& Trace, const std::string& Evento);
// The sections of that index, in order.
std::vector<TEventoTrace> Secoes(const std::vector<TEventoTrace>& Trace, int Secao);
