#include "refhost/BancoExemplo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "platform/Formatacao.h"
#include "refhost/arquivos/Caminhos.h"
#include "refhost/arquivos/ErroSistema.h"
#include "refhost/arquivos/LeituraArquivo.h"
#include "refhost/dados/BancoSQLite.h"

namespace {

bool EhBancoSQLite(const std::string& Caminho)
{
    static constexpr std::string_view Cabecalho("SQLite format 3\0", 16);
    std::array<char, Cabecalho.size()> Inicio{};
    std::ifstream Arquivo(Caminho, std::ios::binary);
    Arquivo.read(Inicio.data(), static_cast<std::streamsize>(Inicio.size()));
    return Arquivo && std::string_view(Inicio.data(), Inicio.size()) == Cabecalho;
}

// The sample script is a few kilobytes; the limit only keeps a wrong file from filling memory.
constexpr std::size_t TamanhoMaximoScript = std::size_t{64} * 1024 * 1024;

std::string LerScript(const std::string& Caminho)
{
    try {
        return LerArquivoInteiro(Caminho, TamanhoMaximoScript);
    } catch (const Exception& Falha) {
        throw Exception("Script do banco de exemplo '" + Caminho + "': " + Falha.Message() + ".");
    }
}

// FNV-1a: enough to tell scripts apart, and stable between builds and machines.
std::uint64_t Chave(const std::string& Texto)
{
    std::uint64_t Valor = 14695981039346656037ULL;
    for (const char Caractere : Texto) {
        Valor ^= static_cast<unsigned char>(Caractere);
        Valor *= 1099511628211ULL;
    }
    return Valor;
}

// Creates the folder and the missing ones above it, private to the user as cache folders are.
void CriarPastas(const std::string& Pasta)
{
    for (std::size_t Fim = Pasta.find('/', 1);; Fim = Pasta.find('/', Fim + 1)) {
        const std::string Parte = Pasta.substr(0, Fim);
        if (mkdir(Parte.c_str(), 0700) != 0 && errno != EEXIST) {
            throw Exception("Pasta do banco de exemplo '" + Parte + "': " + DescricaoErro(errno) + ".");
        }
        if (Fim == std::string::npos) {
            break;
        }
    }
    struct stat Info {};
    if (stat(Pasta.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) {
        throw Exception("Pasta do banco de exemplo '" + Pasta + "': não é uma pasta.");
    }
}

}  // namespace

std::string PrepararBancoExemplo()
{
    const std::string Script = ScriptExemplo();
    const std::string Texto = LerScript(Script);
    const std::string Pasta = DiretorioCache();
    std::string Banco = Pasta + "/exemplo-" + IntToHex(Chave(Texto), 16) + ".db";
    struct stat InfoBanco {};
    // One that is no database (an older version's interrupted build left an empty file; an output was written
    // over it) is nrwhost's own file gone bad, so it is built again rather than refused at every run.
    if (stat(Banco.c_str(), &InfoBanco) == 0 && EhBancoSQLite(Banco)) {
        return Banco;
    }
    CriarPastas(Pasta);
    // Built under a name of its own and renamed into place: two runs started together never open a half-built
    // database, and the second rename only puts an identical file in place.
    const std::string Temporario = Banco + ".criando." + IntToStr(getpid());
    static_cast<void>(std::remove(Temporario.c_str()));  // a leftover of a run that died; usually there is none
    TBancoSQLite::CriarDeScript(Temporario, Texto);
    // A script that made no table leaves an empty file, which every later run would refuse as no database.
    if (stat(Temporario.c_str(), &InfoBanco) != 0 || InfoBanco.st_size == 0) {
        static_cast<void>(std::remove(Temporario.c_str()));
        throw Exception("Script do banco de exemplo '" + Script + "': não criou nenhuma tabela.");
    }
    if (std::rename(Temporario.c_str(), Banco.c_str()) != 0) {
        const int Erro = errno;
        static_cast<void>(std::remove(Temporario.c_str()));  // the rename's failure is the one reported
        throw Exception("Banco de exemplo '" + Banco + "': " + DescricaoErro(Erro) + ".");
    }
    return Banco;
}
