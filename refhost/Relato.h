// What nrwhost tells the person who ran it, and the status it ends with. Every line that starts with "nrwhost: ",
// "erro: " or "aviso: " is written here, its text with control characters shown escaped: a database, a command
// line or a request may carry a terminal command, and none reaches the terminal raw. The rest of the program
// throws or returns what went wrong and leaves the telling to these functions.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The exit statuses: done; the print request failed; refused before anything was written; stopped by signal n,
// 128 + n.
inline constexpr int SaidaConcluido = 0;
inline constexpr int SaidaFalhou = 1;
inline constexpr int SaidaRecusado = 2;
int SaidaPorSinal(int Sinal);

// What a failed allocation is called wherever it reaches the user.
inline constexpr const char* MemoriaInsuficiente = "memória insuficiente";

// "nrwhost: TEXTO", the host's own notice.
void Informar(std::ostream& Destino, const std::string& Texto);
// "aviso: TEXTO".
void Avisar(std::ostream& Destino, const std::string& Texto);
// Lines already made for people, escaped where they were made (the run's messages grouped), one each.
void EscreverLinhas(std::ostream& Destino, const std::vector<std::string>& Linhas);

// "nrwhost: TEXTO" for a run refused before anything was written; ComUso: the problems include the command line's,
// so the user is also shown where the options are told. Gives SaidaRecusado.
int Recusar(std::ostream& Destino, const std::string& Texto, bool ComUso = false);
// The same for a mistake in the arguments of nrwhost servir, with its own prefix and --help.
int RecusarUsoServir(std::ostream& Destino, const std::string& Texto);
// "erro: TEXTO", the print request failed. Gives SaidaFalhou.
int RelatarFalha(std::ostream& Destino, const std::string& Texto);
// The run stopped at the user's request by Sinal (0: none is known, taken as Ctrl-C), the receipts written kept.
// Gives SaidaPorSinal of it.
int RelatarInterrupcao(std::ostream& Destino, int Sinal);

// How a print run ended, as the user is told it once the run is over.
struct TDesfecho {
    std::vector<std::string> Mensagens;      // the run's messages grouped, one line each, escaped where made
    std::optional<std::string> SemRecibos;   // the run selected nothing: the text that says so
    std::optional<std::string> Interrupcao;  // a folder's run that did not finish: which receipts were kept
    std::optional<std::string> Falha;        // the print request failed
    bool Cancelado = false;                  // the user stopped it
    int Sinal = 0;                           // the signal that stopped it; 0 when none is known
};

// Tells the run's messages, then how it ended; gives the exit status.
int RelatarDesfecho(std::ostream& Destino, const TDesfecho& Desfecho);
