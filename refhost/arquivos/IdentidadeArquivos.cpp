#include "refhost/arquivos/IdentidadeArquivos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>

#include "platform/TObject.h"

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int MaximoLigacoes = 40;

std::string SemBarrasFinais(std::string Caminho)
{
    while (Caminho.size() > 1 && Caminho.back() == '/') {
        Caminho.pop_back();
    }
    return Caminho;
}

// Where a link that leads nowhere would have its file made; empty when it cannot be read.
std::string Destino(const std::string& Ligacao)
{
    std::array<char, PATH_MAX> Texto{};
    const ssize_t Tamanho = readlink(Ligacao.c_str(), Texto.data(), Texto.size() - 1);
    if (Tamanho <= 0) {
        return {};
    }
    std::string Alvo(Texto.data(), static_cast<std::size_t>(Tamanho));
    return Alvo.front() == '/' ? Alvo : PastaDe(Ligacao) + "/" + Alvo;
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
    return Barra == 0 ? "/" : Caminho.substr(0, Barra);
}

std::string NomeEm(const std::string& Caminho)
{
    const auto Barra = Caminho.rfind('/');
    return Barra == std::string::npos ? Caminho : Caminho.substr(Barra + 1);
}

TIdentidadeArquivo IdentificarArquivo(const std::string& Caminho)
{
    std::string Atual = SemBarrasFinais(Caminho);
    for (int Ligacoes = 0; Ligacoes <= MaximoLigacoes && !Atual.empty(); ++Ligacoes) {
        struct stat Info {};
        if (stat(Atual.c_str(), &Info) == 0) {
            return DoStat(Info);
        }
        // Not there: a link that leads nowhere yet is followed to the name it would create.
        struct stat Proprio {};
        if (lstat(Atual.c_str(), &Proprio) == 0 && S_ISLNK(Proprio.st_mode)) {
            Atual = SemBarrasFinais(Destino(Atual));
            continue;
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
    return {};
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
