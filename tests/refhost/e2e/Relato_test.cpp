/*
 * Checks the text and the exit status of the functions that write messages for people, calling
 * them directly on a string stream, with no process started. Each row of one table wraps its call
 * in a lambda of a common signature, so a single loop can run them all and compare the whole
 * output with the expected text. Signals are not raised: their numbers are passed as plain
 * arguments.
 */
#include "refhost/Relato.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every line nrwhost writes for people: its prefix, the text escaped, and the exit status it stands for.
struct TCasoRelato {
    const char* Nome;
    // The rows for Informar and Avisar return a fixed -1 that matches their Saida, so for those
    // two only the text is really tested.
    std::function<int(std::ostream&)> Escrever;
    std::string Esperado;
    int Saida;
};

const std::string Limpa = "a\x1b[2Jb";      // a terminal command that clears the screen
// The doubled backslash stands for four visible characters, \x1B with upper-case digits; only the
// ESC byte changes, and "[2Jb" stays as it was.
const std::string Escapada = "a\\x1B[2Jb";  // as every line shows it

TEST(Relato, CadaLinhaTemSeuPrefixoOTextoEscapadoESuaSaida)
{
    // Interruptions give 128 plus the signal number: SIGINT is 2, hence 130, and signal 0 is
    // reported the same way. The row with two problems shows that a line feed in a refusal stays a
    // line break.
    const std::vector<TCasoRelato> Casos = {
        {"informar",
         [](std::ostream& S) {
             Informar(S, Limpa);
             return -1;
         },
         "nrwhost: " + Escapada + "\n", -1},
        {"avisar",
         [](std::ostream& S) {
             Avisar(S, Limpa);
             return -1;
         },
         "aviso: " + Escapada + "\n", -1},
        {"recusar", [](std::ostream& S) { return Recusar(S, Limpa); }, "nrwhost: " + Escapada + "\n", SaidaRecusado},
        {"recusar com uso", [](std::ostream& S) { return Recusar(S, "dois\nproblemas", true); },
         "nrwhost: dois\nproblemas\nUse 'nrwhost --help' para ver as opções.\n", SaidaRecusado},
        {"uso de servir", [](std::ostream& S) { return RecusarUsoServir(S, Limpa); },
         "nrwhost servir: " + Escapada + "\nUse 'nrwhost servir --help' para ver as opções.\n", SaidaRecusado},
        {"falha", [](std::ostream& S) { return RelatarFalha(S, Limpa); }, "erro: " + Escapada + "\n", SaidaFalhou},
        {"Ctrl-C", [](std::ostream& S) { return RelatarInterrupcao(S, SIGINT); },
         "nrwhost: interrompido com Ctrl-C; os recibos já escritos foram mantidos.\n", 130},
        {"sinal desconhecido, como Ctrl-C", [](std::ostream& S) { return RelatarInterrupcao(S, 0); },
         "nrwhost: interrompido com Ctrl-C; os recibos já escritos foram mantidos.\n", 130},
        {"SIGTERM", [](std::ostream& S) { return RelatarInterrupcao(S, SIGTERM); },
         "nrwhost: interrompido por SIGTERM; os recibos já escritos foram mantidos.\n", 128 + SIGTERM},
        {"SIGHUP", [](std::ostream& S) { return RelatarInterrupcao(S, SIGHUP); },
         "nrwhost: interrompido por SIGHUP; os recibos já escritos foram mantidos.\n", 128 + SIGHUP},
    };
    for (const TCasoRelato& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        // A new stream for each case, since the comparison is with everything written to it.
        std::ostringstream Saida;
        EXPECT_EQ(Caso.Escrever(Saida), Caso.Saida);
        EXPECT_EQ(Saida.str(), Caso.Esperado);
    }
}

}  // namespace
