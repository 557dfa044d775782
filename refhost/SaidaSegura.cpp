#include "refhost/SaidaSegura.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/TObject.h"
#include "refhost/ErroSistema.h"
#include "refhost/IdentidadeArquivos.h"

namespace {

constexpr int MaximoLigacoes = 40;
// Room left in a file name for what the temporary's name adds to it.
constexpr std::size_t NomeMaximoNoTemporario = 200;
constexpr const char* Sufixo = ".tmp";

// ".recibos.txt.nrwhost-": what every temporary for recibos.txt starts with, the process id following it.
std::string PrefixoTemporario(const std::string& Destino)
{
    // Built left to right: a false g++ 12 -O3 warning (-Wrestrict) on a literal put before a temporary.
    return std::string(".").append(NomeEm(Destino), 0, NomeMaximoNoTemporario).append(".nrwhost-");
}

// The file a path leads to, links followed, also when that file does not exist yet.
std::string ArquivoFinal(const std::string& Caminho)
{
    std::string Atual = Caminho;
    for (int Ligacoes = 0; Ligacoes < MaximoLigacoes; ++Ligacoes) {
        struct stat Info {};
        if (lstat(Atual.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) {
            return Atual;
        }
        std::array<char, PATH_MAX> Alvo{};
        const ssize_t Tamanho = readlink(Atual.c_str(), Alvo.data(), Alvo.size() - 1);
        if (Tamanho <= 0) {
            return Atual;
        }
        std::string Texto(Alvo.data(), static_cast<std::size_t>(Tamanho));
        if (Texto.front() != '/') {
            Texto.insert(0, PastaDe(Atual) + "/");
        }
        Atual = std::move(Texto);
    }
    return Atual;
}

bool ProcessoVivo(pid_t Processo) { return Processo == getpid() ? false : kill(Processo, 0) == 0 || errno == EPERM; }

// The process id in a temporary's name after its prefix: digits, then the suffix; 0 for any other name.
pid_t ProcessoDoTemporario(const std::string& Nome, const std::string& Prefixo)
{
    const std::string FimEsperado = Sufixo;
    if (Nome.size() <= Prefixo.size() + FimEsperado.size() || Nome.rfind(Prefixo, 0) != 0 ||
        Nome.compare(Nome.size() - FimEsperado.size(), FimEsperado.size(), FimEsperado) != 0) {
        return 0;
    }
    const std::string Digitos = Nome.substr(Prefixo.size(), Nome.size() - Prefixo.size() - FimEsperado.size());
    if (Digitos.size() > 9 || Digitos.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(Digitos));
}

struct TFecharPasta {
    void operator()(DIR* Pasta) const noexcept { closedir(Pasta); }
};

}  // namespace

void RemoverTemporariosAbandonados(const std::string& Destino)
{
    const std::string Pasta = PastaDe(Destino);
    const std::string Prefixo = PrefixoTemporario(Destino);
    const std::unique_ptr<DIR, TFecharPasta> Leitura(opendir(Pasta.c_str()));
    if (!Leitura) {
        return;
    }
    while (const dirent* Entrada = readdir(Leitura.get())) {
        const std::string Nome = static_cast<const char*>(Entrada->d_name);
        const pid_t Processo = ProcessoDoTemporario(Nome, Prefixo);
        // A live writer may not hold its lock yet, a moment after it made the file; its process tells it apart.
        if (Processo <= 0 || ProcessoVivo(Processo)) {
            continue;
        }
        std::string Caminho = Pasta;
        Caminho += '/';
        Caminho += Nome;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is declared so
        const int Arquivo = open(Caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (Arquivo < 0) {
            continue;
        }
        // The lock also covers a writer on another machine sharing the folder, whose process is not ours to see.
        if (flock(Arquivo, LOCK_EX | LOCK_NB) == 0) {
            static_cast<void>(unlink(Caminho.c_str()));
        }
        close(Arquivo);
    }
}

TSaidaArquivo::TSaidaArquivo(const std::string& Caminho) : FCaminho(Caminho)
{
    const auto Recusar = [&](int Erro) {
        // The file itself would be created; what can be missing is its folder.
        const std::string Motivo = Erro == ENOENT ? "a pasta não existe" : DescricaoErro(Erro);
        return Exception("Não foi possível escrever em '" + FCaminho + "': " + Motivo + ".");
    };
    struct stat Info {};
    const bool Existe = stat(Caminho.c_str(), &Info) == 0;
    if (Existe && S_ISDIR(Info.st_mode)) {
        throw Recusar(EISDIR);
    }
    // /dev/stdout and its kin lead to whatever the shell opened, which may be a file appended to: written in place.
    std::error_code ErroAbsoluto;
    const std::string Absoluto = std::filesystem::absolute(Caminho, ErroAbsoluto).lexically_normal().string();
    const bool Especial = Absoluto.rfind("/dev/", 0) == 0 || Absoluto.rfind("/proc/", 0) == 0;
    if (Especial || (Existe && !S_ISREG(Info.st_mode))) {
        FArquivo.open(Caminho, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!FArquivo) {
            throw Recusar(errno);
        }
        return;
    }
    FDestino = ArquivoFinal(Caminho);
    // Renaming over a file needs only the folder's permission; the file's own must still say it may be written.
    if (Existe && access(FDestino.c_str(), W_OK) != 0) {
        throw Recusar(errno);
    }
    RemoverTemporariosAbandonados(FDestino);
    FTemporario = PastaDe(FDestino) + "/" + PrefixoTemporario(FDestino) + std::to_string(getpid()) + Sufixo;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is declared so
    FBloqueio = open(FTemporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FBloqueio < 0) {
        const int Erro = errno;
        FTemporario.clear();
        if (Existe && (Erro == EACCES || Erro == EPERM)) {
            // The file may be writable, but its replacement is made beside it.
            throw Exception("Não foi possível escrever em '" + FCaminho + "': a pasta '" + PastaDe(FDestino) +
                            "' não aceita arquivos novos (sem permissão), e a saída é escrita ao lado do arquivo "
                            "antes de substituí-lo.");
        }
        throw Recusar(Erro);
    }
    static_cast<void>(flock(FBloqueio, LOCK_EX | LOCK_NB));  // a new file: nobody else can hold it
    FArquivo.open(FTemporario, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!FArquivo) {
        const int Erro = errno;
        static_cast<void>(unlink(FTemporario.c_str()));
        close(FBloqueio);
        FTemporario.clear();
        throw Recusar(Erro);
    }
}

TSaidaArquivo::~TSaidaArquivo()
{
    FArquivo.close();
    if (!FTemporario.empty()) {
        static_cast<void>(unlink(FTemporario.c_str()));
    }
    if (FBloqueio >= 0) {
        close(FBloqueio);
    }
}

void TSaidaArquivo::Concluir()
{
    const bool Escrevia = FFluxo.good();  // the writes that failed were told where they failed
    errno = 0;
    FArquivo.close();
    if (FTemporario.empty()) {
        return;
    }
    const auto Falhar = [&](const std::string& Motivo) {
        // The receipts stay where they are, since the old file could not be replaced by them.
        const std::string Temporario = std::exchange(FTemporario, {});
        return Exception("Não foi possível escrever em '" + FCaminho + "': " + Motivo + "; os recibos ficaram em '" +
                         Temporario + "'.");
    };
    // A write that failed before was reported there; only a failure of the last bytes is news.
    if (Escrevia && FArquivo.fail()) {
        throw Falhar(DescricaoErro(errno));
    }
    struct stat Antigo {};
    if (stat(FDestino.c_str(), &Antigo) == 0) {
        static_cast<void>(fchmod(FBloqueio, Antigo.st_mode & 07777));
    }
    // On the disk before the name points at it, or a crash could leave the name on an empty file.
    if (fsync(FBloqueio) != 0 && errno != EINVAL) {
        throw Falhar(DescricaoErro(errno));
    }
    if (rename(FTemporario.c_str(), FDestino.c_str()) != 0) {
        throw Falhar(DescricaoErro(errno));
    }
    FTemporario.clear();
}
