/*
 * Reduces paths and open descriptors to device and inode, or to folder plus name when the file is
 * absent, so that they can be compared whatever their spelling. IdentificarArquivo tries stat
 * first and turns to SeguirLigacoes only when that fails, since stat cannot say where a link to a
 * missing file leads. ExigirSaidaDistinta identifies each file read in turn and throws at the
 * first that matches the output.
 */
#include "refhost/arquivos/IdentidadeArquivos.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <utility>

#include "platform/TObject.h"

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int MaximoLigacoes = 40;

std::string SemBarrasFinais(std::string Caminho)
{
    // The size test keeps the root: "///" ends as "/", while "a/b//" ends as "a/b".
    while (Caminho.size() > 1 && Caminho.back() == '/') {
        Caminho.pop_back();
    }
    return Caminho;
}

// A link the kernel resolves to an open file rather than to a name: those of /proc/PID/fd.
bool LigacaoDeDescritor(const std::string& Ligacao)
{
    struct statfs Sistema {};
    // The link's folder is asked, because statfs follows links and would answer for the target's
    // file system.
    return statfs(PastaDe(Ligacao).c_str(), &Sistema) == 0 && Sistema.f_type == PROC_SUPER_MAGIC;
}

// Where a link leads by its text; empty when it cannot be read.
std::string Alvo(const std::string& Ligacao)
{
    std::array<char, PATH_MAX> Texto{};
    const ssize_t Tamanho = readlink(Ligacao.c_str(), Texto.data(), Texto.size() - 1);
    if (Tamanho <= 0) {
        return {};
    }
    std::string Lido(Texto.data(), static_cast<std::size_t>(Tamanho));
    // A relative target starts at the link's folder: "b" read from "d/a" gives "d/b".
    return Lido.front() == '/' ? Lido : PastaDe(Ligacao) + "/" + Lido;
}

TIdentidadeArquivo DoStat(const struct stat& Info)
{
    TIdentidadeArquivo Identidade;
    Identidade.Existe = true;
    Identidade.Conhecida = true;
    Identidade.Dispositivo = Info.st_dev;
    Identidade.Inode = Info.st_ino;
    return Identidade;
}

}  // namespace

std::string PastaDe(const std::string& Caminho)
{
    const auto Barra = Caminho.rfind('/');
    if (Barra == std::string::npos) {
        return ".";
    }
    // For "/x" the slash is at 0 and the cut would leave an empty text, hence the explicit root.
    return Barra == 0 ? "/" : Caminho.substr(0, Barra);
}

std::string NomeEm(const std::string& Caminho)
{
    const auto Barra = Caminho.rfind('/');
    return Barra == std::string::npos ? Caminho : Caminho.substr(Barra + 1);
}

TFimDasLigacoes SeguirLigacoes(const std::string& Caminho)
{
    std::string Atual = Caminho;
    for (int Ligacoes = 0;; ++Ligacoes) {
        struct stat Info {};
        // A failed lstat also ends the walk as concluded: a missing name is a valid place to
        // arrive at.
        if (lstat(Atual.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) {
            return {Atual, true, false};
        }
        // Tested only once Atual is known to be another link, so 40 links may be followed and a
        // 41st gives up; this also ends a cycle.
        if (Ligacoes == MaximoLigacoes) {
            return {Atual, false, false};
        }
        if (LigacaoDeDescritor(Atual)) {
            return {Atual, true, true};
        }
        std::string Proximo = Alvo(Atual);
        if (Proximo.empty()) {
            return {Atual, false, false};
        }
        Atual = std::move(Proximo);
    }
}

TIdentidadeArquivo IdentificarArquivo(const std::string& Caminho)
{
    std::string Atual = SemBarrasFinais(Caminho);
    if (Atual.empty()) {
        return {};
    }
    struct stat Info {};
    if (stat(Atual.c_str(), &Info) == 0) {
        return DoStat(Info);
    }
    // Not there: a link that leads nowhere yet is followed to the name it would create.
    const TFimDasLigacoes Fim = SeguirLigacoes(Atual);
    if (!Fim.Concluido) {
        return {};
    }
    Atual = SemBarrasFinais(Fim.Caminho);
    // Removing slashes can uncover a file: a link to "dados/" fails in stat when dados is a
    // regular file, but "dados" is found.
    if (stat(Atual.c_str(), &Info) == 0) {
        return DoStat(Info);
    }
    struct stat Pasta {};
    TIdentidadeArquivo Identidade;
    if (stat(PastaDe(Atual).c_str(), &Pasta) == 0 && S_ISDIR(Pasta.st_mode)) {
        Identidade.Conhecida = true;
        Identidade.Dispositivo = Pasta.st_dev;
        Identidade.Inode = Pasta.st_ino;
        Identidade.Nome = NomeEm(Atual);
    }
    return Identidade;
}

TIdentidadeArquivo IdentificarDescritor(int Descritor)
{
    struct stat Info {};
    if (fstat(Descritor, &Info) != 0) {
        return {};
    }
    return DoStat(Info);
}

bool MesmoArquivo(const TIdentidadeArquivo& A, const TIdentidadeArquivo& B)
{
    // Unknown identities match nothing, not even each other; their zeroed fields would otherwise
    // compare equal.
    if (!A.Conhecida || !B.Conhecida || A.Existe != B.Existe) {
        return false;
    }
    return A.Dispositivo == B.Dispositivo && A.Inode == B.Inode && A.Nome == B.Nome;
}

void ExigirSaidaDistinta(const TIdentidadeArquivo& Saida, const std::string& NomeSaida,
                         const std::vector<TArquivoLido>& Lidos)
{
    for (const TArquivoLido& Lido : Lidos) {
        if (MesmoArquivo(Saida, IdentificarArquivo(Lido.Caminho))) {
            throw Exception("Não é possível escrever " + NomeSaida + ": a saída é " + Lido.Papel + " ('" +
                            Lido.Caminho + "'), e nrwhost nunca escreve nos arquivos que lê.");
        }
    }
}
