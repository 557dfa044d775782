/*
 * Gets the certificate's password from one of three sources, tried in a fixed order: the named
 * file, the environment variable, the terminal. A named file that fails raises an Exception
 * instead of falling through to the next source. Text from the file and the terminal loses its
 * line end; the variable's value is used as it stands.
 */
#include "refhost/assinatura/SenhaCertificado.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/TObject.h"
#include "refhost/arquivos/ErroSistema.h"

namespace {

constexpr const char* Variavel = "NRW_SENHA_CERTIFICADO";

std::string SemFimDeLinha(std::string Linha)
{
    // Takes the \r of a Windows line end as well, "abc\r" giving "abc"; spaces stay, as they may
    // belong to the password.
    while (!Linha.empty() && (Linha.back() == '\n' || Linha.back() == '\r')) {
        Linha.pop_back();
    }
    return Linha;
}

std::string LerDoArquivo(const std::string& Caminho)
{
    struct stat Info {};
    if (stat(Caminho.c_str(), &Info) != 0) {
        throw Exception("Arquivo de senha '" + Caminho + "' de --senha-arquivo: " + DescricaoErro(errno) + ".");
    }
    // Stops at a directory, and at a named pipe, whose opening could wait for a writer.
    if (!S_ISREG(Info.st_mode)) {
        throw Exception("Arquivo de senha '" + Caminho + "' de --senha-arquivo: não é um arquivo comum.");
    }
    // 077 covers the permission bits of group and others: 0640 & 077 is 040 and is refused, 0600
    // leaves 0.
    if ((Info.st_mode & 077) != 0) {
        throw Exception("Arquivo de senha '" + Caminho +
                        "' de --senha-arquivo: outros usuários podem lê-lo; deixe-o só para o dono (chmod 600).");
    }
    std::ifstream Arquivo(Caminho, std::ios::binary);
    std::string Linha;
    if (!Arquivo || !std::getline(Arquivo, Linha)) {
        throw Exception("Arquivo de senha '" + Caminho + "' de --senha-arquivo: não pôde ser lido ou está vazio.");
    }
    return SemFimDeLinha(Linha);
}

// Restores the terminal's echo however the prompt ends.
class TEcoDesligado {
public:
    explicit TEcoDesligado(int Terminal) : FTerminal(Terminal), FLigado(tcgetattr(Terminal, &FAntes) == 0)
    {
        if (FLigado) {
            termios Sem = FAntes;
            Sem.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // From here FLigado means that the echo was turned off and FAntes must be put back.
            FLigado = tcsetattr(FTerminal, TCSAFLUSH, &Sem) == 0;
        }
    }
    ~TEcoDesligado()
    {
        if (FLigado) {
            static_cast<void>(tcsetattr(FTerminal, TCSAFLUSH, &FAntes));
        }
    }
    TEcoDesligado(const TEcoDesligado&) = delete;
    TEcoDesligado& operator=(const TEcoDesligado&) = delete;

private:
    int FTerminal;
    // Must stay declared before FLigado: members are initialised in this order, and FLigado's
    // initialiser fills FAntes.
    termios FAntes{};
    bool FLigado = false;
};

// The question and the line end after the answer are a courtesy to the person typing: a terminal that takes
// neither still gives the password, so a failed write is let be.
void EscreverNoTerminal(int Terminal, std::string_view Texto)
{
    const ssize_t Escritos = write(Terminal, Texto.data(), Texto.size());
    static_cast<void>(Escritos);
}

std::string PerguntarNoTerminal()
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is declared so
    const int Terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Terminal < 0 || isatty(Terminal) == 0) {
        if (Terminal >= 0) {
            close(Terminal);
        }
        throw Exception(std::string("A senha do certificado de --assinar não foi dada: defina ") + Variavel +
                        ", use --senha-arquivo ARQ ou execute num terminal.");
    }
    std::string Senha;
    {
        // The inner block ends, and the echo returns, before close: the destructor still needs the
        // descriptor.
        const TEcoDesligado Eco(Terminal);
        EscreverNoTerminal(Terminal, "Senha do certificado: ");
        char Caractere = 0;
        while (read(Terminal, &Caractere, 1) == 1 && Caractere != '\n') {
            Senha += Caractere;
        }
        EscreverNoTerminal(Terminal, "\n");
    }
    close(Terminal);
    return SemFimDeLinha(Senha);
}

}  // namespace

std::string LerSenhaCertificado(const std::optional<std::string>& Arquivo)
{
    const char* Valor = std::getenv(Variavel);
    std::optional<std::string> DoAmbiente;
    if (Valor != nullptr) {
        // Copied before unsetenv, which may invalidate what getenv returned; the variable is
        // cleared even when the file is the source used.
        DoAmbiente = Valor;
        static_cast<void>(unsetenv(Variavel));
    }
    // The file named on this command line says more about this run than a variable the session may carry.
    if (Arquivo) {
        return LerDoArquivo(*Arquivo);
    }
    if (DoAmbiente) {
        return *DoAmbiente;
    }
    return PerguntarNoTerminal();
}
