/*
 * Runs a shell command to its end and collects its output and exit status; the caller quotes each
 * path before joining it to the command line.
 */
#include "tests/refhost/e2e/Comando.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

TComando ExecutarComando(const std::string& Comando)
{
    TComando Resultado;
    FILE* Leitura = popen((Comando + " 2>&1").c_str(), "r");
    if (Leitura == nullptr) {
        return Resultado;
    }
    std::array<char, 65536> Bloco{};
    for (std::size_t Lidos = 0; (Lidos = std::fread(Bloco.data(), 1, Bloco.size(), Leitura)) > 0;) {
        Resultado.Stdout.append(Bloco.data(), Lidos);
    }
    const int Estado = pclose(Leitura);
    Resultado.Saida = WIFEXITED(Estado) ? WEXITSTATUS(Estado) : -1;
    return Resultado;
}

std::string CitadoNoShell(const std::string& Caminho)
{
    std::string Texto = "'";
    for (const char C : Caminho) {
        // A quote cannot be escaped inside single quotes, so it closes them, adds \' and reopens
        // them: a'b becomes 'a'\''b'.
        Texto += C == '\'' ? std::string("'\\''") : std::string(1, C);
    }
    return Texto + "'";
}
