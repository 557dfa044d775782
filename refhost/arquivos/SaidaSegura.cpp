#include "refhost/arquivos/SaidaSegura.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/TObject.h"
#include "refhost/arquivos/ErroSistema.h"
#include "refhost/arquivos/IdentidadeArquivos.h"

namespace {

// Room left in a file name for what the temporary's name adds to it.
constexpr std::size_t NomeMaximoNoTemporario = 200;
constexpr const char* Sufixo = ".tmp";
// What a temporary's name adds to the output's: ".", ".nrwhost-", a process id of up to 10 digits and the suffix.
constexpr std::size_t AcrescimoDoTemporario = 1 + 9 + 10 + 4;
// The longest name a folder takes when it cannot tell (the usual Linux limit).
constexpr long NomeMaximoComum = 255;
constexpr const char* MarcaIncompleto = ".incompleto";
// An ending longer than this is no kind of file ("recibos.de.março-e-abril" has none).
constexpr std::size_t ExtensaoMaxima = 10;
constexpr int TentativasIncompleto = 100;

// ".recibos.txt.nrwhost-": what every temporary for recibos.txt starts with, the process id following it.
std::string PrefixoTemporario(const std::string& Destino)
{
    // Built left to right: a false g++ 12 -O3 warning (-Wrestrict) on a literal put before a temporary.
    return std::string(".").append(NomeEm(Destino), 0, NomeMaximoNoTemporario).append(".nrwhost-");
}

Exception Recusa(const std::string& Caminho, const std::string& Motivo)
{
    return Exception("Não foi possível escrever em '" + Caminho + "': " + Motivo + ".");
}

// The file itself would be created; what can be missing is its folder.
std::string MotivoAoCriar(int Erro) { return Erro == ENOENT ? "a pasta não existe" : DescricaoErro(Erro); }

std::size_t NomeMaximo(const std::string& Pasta)
{
    const long Maximo = pathconf(Pasta.c_str(), _PC_NAME_MAX);
    return static_cast<std::size_t>(Maximo > 0 ? Maximo : NomeMaximoComum);
}

// How an output is written, as far as can be known before anything is made.
struct TPlanoSaida {
    bool Direto = false;  // no regular file to replace: written where it is
    bool Existe = false;
    std::string Destino;  // the file a temporary replaces
};

TPlanoSaida Planejar(const std::string& Caminho)
{
    struct stat Info {};
    const bool Existe = stat(Caminho.c_str(), &Info) == 0;
    if (Existe && S_ISDIR(Info.st_mode)) {
        throw Recusa(Caminho, DescricaoErro(EISDIR));
    }
    if (Existe && !S_ISREG(Info.st_mode)) {
        return {true, true, Caminho};
    }
    TFimDasLigacoes Destino = SeguirLigacoes(Caminho);
    if (Destino.PorDescritor) {
        return {true, Existe, Caminho};
    }
    const std::string Pasta = PastaDe(Destino.Caminho);
    const std::string Nome = NomeEm(Destino.Caminho);
    struct stat InfoPasta {};
    if (stat(Pasta.c_str(), &InfoPasta) != 0) {
        throw Recusa(Caminho, MotivoAoCriar(errno));
    }
    if (!S_ISDIR(InfoPasta.st_mode)) {
        throw Recusa(Caminho, DescricaoErro(ENOTDIR));
    }
    // Too long a name would fail only at the rename, after every receipt was written.
    const std::size_t Maximo = NomeMaximo(Pasta);
    if (Nome.size() > Maximo) {
        throw Recusa(Caminho, "o nome do arquivo tem " + std::to_string(Nome.size()) +
                                  " bytes, e a pasta aceita nomes de até " + std::to_string(Maximo));
    }
    const std::size_t MaiorNome =
        std::max(Nome.size(), std::min(Nome.size(), NomeMaximoNoTemporario) + AcrescimoDoTemporario);
    if (Pasta.size() + 1 + MaiorNome >= PATH_MAX) {
        throw Recusa(Caminho, DescricaoErro(ENAMETOOLONG));
    }
    // Renaming over a file needs only the folder's permission; the file's own must still say it may be written.
    if (Existe && access(Destino.Caminho.c_str(), W_OK) != 0) {
        throw Recusa(Caminho, MotivoAoCriar(errno));
    }
    if (access(Pasta.c_str(), W_OK | X_OK) != 0) {
        const int Erro = errno;
        if (Existe && (Erro == EACCES || Erro == EPERM)) {
            // The file may be writable, but its replacement is made beside it.
            throw Exception("Não foi possível escrever em '" + Caminho + "': a pasta '" + Pasta +
                            "' não aceita arquivos novos (sem permissão), e a saída é escrita ao lado do arquivo "
                            "antes de substituí-lo.");
        }
        throw Recusa(Caminho, MotivoAoCriar(Erro));
    }
    return {false, Existe, std::move(Destino.Caminho)};
}

// "recibos.pdf" kept as "recibos.incompleto.pdf" ("recibos.incompleto-2.pdf" when that is taken): beside the old
// file, its kind still told by its ending, within the folder's longest name.
std::string NomeIncompleto(const std::string& Nome, int Vez, std::size_t Maximo)
{
    const auto Ponto = Nome.rfind('.');
    const bool TemExtensao = Ponto != std::string::npos && Ponto > 0 && Nome.size() - Ponto <= ExtensaoMaxima;
    std::string Base = TemExtensao ? Nome.substr(0, Ponto) : Nome;
    const std::string Extensao = TemExtensao ? Nome.substr(Ponto) : std::string();
    std::string Marca = MarcaIncompleto;
    if (Vez > 1) {
        Marca += "-" + std::to_string(Vez);
    }
    const std::size_t Acrescimo = Marca.size() + Extensao.size();
    if (Base.size() + Acrescimo > Maximo) {
        Base.resize(Maximo > Acrescimo ? Maximo - Acrescimo : 1);
    }
    return Base + Marca + Extensao;
}

// Renames De to Para unless Para exists; false, errno set, when it is not done.
bool MoverSemSubstituir(const std::string& De, const std::string& Para)
{
    if (renameat2(AT_FDCWD, De.c_str(), AT_FDCWD, Para.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system that cannot refuse to replace in a rename: a new link to an existing name fails just the same.
    if (link(De.c_str(), Para.c_str()) != 0) {
        return false;
    }
    static_cast<void>(unlink(De.c_str()));
    return true;
}

// The errno of syncing the folder's entries to the disk; 0 when done, or when its file system has nothing to sync.
int SincronizarPasta(const std::string& Pasta)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is declared so
    const int Descritor = open(Pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descritor < 0) {
        return errno;
    }
    const int Erro = fsync(Descritor) == 0 || errno == EINVAL ? 0 : errno;
    close(Descritor);
    return Erro;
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

void ExigirSaidaGravavel(const std::string& Caminho) { static_cast<void>(Planejar(Caminho)); }

TSaidaArquivo::TSaidaArquivo(const std::string& Caminho) : FCaminho(Caminho)
{
    TPlanoSaida Plano = Planejar(Caminho);
    if (Plano.Direto) {
        FArquivo.open(Caminho, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!FArquivo) {
            throw Recusa(FCaminho, MotivoAoCriar(errno));
        }
        return;
    }
    FDestino = std::move(Plano.Destino);
    FExistia = Plano.Existe;
    RemoverTemporariosAbandonados(FDestino);
    FTemporario = PastaDe(FDestino) + "/" + PrefixoTemporario(FDestino) + std::to_string(getpid()) + Sufixo;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is declared so
    FBloqueio = open(FTemporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FBloqueio < 0) {
        const int Erro = errno;
        FTemporario.clear();
        throw Recusa(FCaminho, MotivoAoCriar(Erro));
    }
    static_cast<void>(flock(FBloqueio, LOCK_EX | LOCK_NB));  // a new file: nobody else can hold it
    FArquivo.open(FTemporario, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!FArquivo) {
        const int Erro = errno;
        static_cast<void>(unlink(FTemporario.c_str()));
        close(FBloqueio);
        FBloqueio = -1;
        FTemporario.clear();
        throw Recusa(FCaminho, MotivoAoCriar(Erro));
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

std::string TSaidaArquivo::GuardarIncompleto()
{
    const std::string Escrito = std::exchange(FTemporario, {});
    const std::string Antigo = "O arquivo '" + FCaminho + "' ficou como estava";
    struct stat Info {};
    if (fstat(FBloqueio, &Info) == 0 && Info.st_size == 0) {
        static_cast<void>(unlink(Escrito.c_str()));
        return FExistia ? Antigo + "." : "Nada chegou a ser escrito.";
    }
    // A name of its own, so that the next run to this output does not take it for a killed run's temporary.
    const std::string Pasta = PastaDe(FDestino);
    const std::size_t Maximo = NomeMaximo(Pasta);
    std::string Guardado = Escrito;
    for (int Vez = 1; Vez <= TentativasIncompleto; ++Vez) {
        const std::string Candidato = Pasta + "/" + NomeIncompleto(NomeEm(FDestino), Vez, Maximo);
        if (MoverSemSubstituir(Escrito, Candidato)) {
            Guardado = Candidato;
            break;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    const std::string Onde = Guardado == Escrito ? "'" + Guardado + "' (até a próxima impressão nesse arquivo)"
                                                 : "'" + Guardado + "'";
    return FExistia ? Antigo + "; os recibos escritos até a falha estão em " + Onde + "."
                    : "Os recibos escritos até a falha estão em " + Onde + ".";
}

void TSaidaArquivo::Concluir()
{
    // A write that failed was reported where it failed; what is left to tell is what became of the files.
    const bool Inteiro = FFluxo.good() && FFluxo.ErroDaEscrita() == 0;
    errno = 0;
    FArquivo.close();
    const int ErroAoFechar = FArquivo.fail() ? (errno != 0 ? errno : EIO) : 0;
    if (FTemporario.empty()) {
        if (Inteiro && ErroAoFechar != 0) {
            throw Recusa(FCaminho, DescricaoErro(ErroAoFechar));
        }
        return;
    }
    const auto Falhar = [&](int Erro) {
        const std::string Motivo = DescricaoErro(Erro);
        return Exception("Não foi possível escrever em '" + FCaminho + "': " + Motivo + ". " + GuardarIncompleto());
    };
    if (!Inteiro) {
        throw Exception(GuardarIncompleto());
    }
    if (ErroAoFechar != 0) {
        throw Falhar(ErroAoFechar);
    }
    struct stat Antigo {};
    if (stat(FDestino.c_str(), &Antigo) == 0) {
        static_cast<void>(fchmod(FBloqueio, Antigo.st_mode & 07777));
    }
    // On the disk before the name points at it, or a crash could leave the name on an empty file.
    if (fsync(FBloqueio) != 0 && errno != EINVAL) {
        throw Falhar(errno);
    }
    if (rename(FTemporario.c_str(), FDestino.c_str()) != 0) {
        throw Falhar(errno);
    }
    FTemporario.clear();
    // The new name is on the disk only once its folder is.
    const std::string Pasta = PastaDe(FDestino);
    if (const int Erro = SincronizarPasta(Pasta); Erro != 0) {
        throw Exception("Não foi possível gravar no disco a pasta '" + Pasta + "' (" + DescricaoErro(Erro) +
                        "): os recibos estão em '" + FCaminho + "', mas uma queda do sistema ainda pode perdê-los.");
    }
}
