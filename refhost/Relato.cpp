/*
 * Turns the results of a run into text on a given stream and into an exit status. The prefixed
 * messages pass through one helper, which escapes control characters and flushes, while
 * EscreverLinhas writes its lines as they come. RelatarDesfecho combines the other functions and
 * picks the status from the fields of the outcome it is given.
 */
#include "refhost/Relato.h"

#include <csignal>

#include "refhost/leiaute/TextoVisivel.h"

namespace {

// Each line reaches its reader at once, whatever the stream buffers: a notice is read while the run goes on.
void EscreverLinha(std::ostream& Destino, const char* Prefixo, const std::string& Texto)
{
    Destino << Prefixo << EscaparControles(Texto) << '\n' << std::flush;
}

}  // namespace

int SaidaPorSinal(int Sinal) { return 128 + Sinal; }

void Informar(std::ostream& Destino, const std::string& Texto) { EscreverLinha(Destino, "nrwhost: ", Texto); }

void Avisar(std::ostream& Destino, const std::string& Texto) { EscreverLinha(Destino, "aviso: ", Texto); }

void EscreverLinhas(std::ostream& Destino, const std::vector<std::string>& Linhas)
{
    for (const std::string& Linha : Linhas) {
        Destino << Linha << '\n';
    }
    Destino << std::flush;
}

int Recusar(std::ostream& Destino, const std::string& Texto, bool ComUso)
{
    EscreverLinha(Destino, "nrwhost: ", Texto);
    if (ComUso) {
        Destino << "Use 'nrwhost --help' para ver as opções.\n" << std::flush;
    }
    return SaidaRecusado;
}

int RecusarUsoServir(std::ostream& Destino, const std::string& Texto)
{
    EscreverLinha(Destino, "nrwhost servir: ", Texto);
    Destino << "Use 'nrwhost servir --help' para ver as opções.\n" << std::flush;
    return SaidaRecusado;
}

int RelatarFalha(std::ostream& Destino, const std::string& Texto)
{
    EscreverLinha(Destino, "erro: ", Texto);
    return SaidaFalhou;
}

int RelatarInterrupcao(std::ostream& Destino, int Sinal)
{
    // A signal other than these two, 0 included, is told as Ctrl-C.
    const char* Como = Sinal == SIGTERM ? "por SIGTERM" : Sinal == SIGHUP ? "por SIGHUP" : "com Ctrl-C";
    Informar(Destino, std::string("interrompido ") + Como + "; os recibos já escritos foram mantidos.");
    // Sinal 0 counts as SIGINT, so the status is 128 + 2 = 130 and not a bare 128; SIGTERM gives
    // 128 + 15 = 143.
    return SaidaPorSinal(Sinal != 0 ? Sinal : SIGINT);
}

int RelatarDesfecho(std::ostream& Destino, const TDesfecho& Desfecho)
{
    EscreverLinhas(Destino, Desfecho.Mensagens);
    if (Desfecho.SemRecibos) {
        Informar(Destino, *Desfecho.SemRecibos);
    }
    if (Desfecho.Interrupcao) {
        Informar(Destino, *Desfecho.Interrupcao);
    }
    // Failure is tested before cancellation: an outcome with both is told as an error and ends
    // with 1, not 128 + n. The notices above do not return, so they can precede either ending.
    if (Desfecho.Falha) {
        return RelatarFalha(Destino, *Desfecho.Falha);
    }
    if (Desfecho.Cancelado) {
        return RelatarInterrupcao(Destino, Desfecho.Sinal);
    }
    return SaidaConcluido;
}
