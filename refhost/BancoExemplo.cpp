#include "refhost/BancoExemplo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "platform/Formatacao.h"
#include "refhost/BancoSQLite.h"
#include "refhost/Caminhos.h"
#include "refhost/ErroSistema.h"
#include "refhost/LeituraArquivo.h"

namespace {

bool MaisNovo(const struct stat& A, const struct stat& B)
{
    return A.st_mtim.tv_sec != B.st_mtim.tv_sec ? A.st_mtim.tv_sec > B.st_mtim.tv_sec
                                                 : A.st_mtim.tv_nsec > B.st_mtim.tv_nsec;
}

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

}  // namespace

std::string PrepararBancoExemplo()
{
    const std::string Script = ScriptExemplo();
    std::string Banco = BancoExemploPadrao();
    struct stat InfoScript {};
    if (stat(Script.c_str(), &InfoScript) != 0) {
        throw Exception("Script do banco de exemplo '" + Script + "': " + DescricaoErro(errno) + ".");
    }
    struct stat InfoBanco {};
    // One that is no database (an older version's interrupted build left an empty file; an output was written
    // over it) is nrwhost's own file gone bad, so it is built again rather than refused at every run.
    if (stat(Banco.c_str(), &InfoBanco) == 0 && !MaisNovo(InfoScript, InfoBanco) && EhBancoSQLite(Banco)) {
        return Banco;
    }
    // Built under a name of its own and renamed into place: two runs started together never open a half-built
    // database, and the second rename only puts an identical file in place.
    const std::string Temporario = Banco + ".criando." + IntToStr(getpid());
    static_cast<void>(std::remove(Temporario.c_str()));  // a leftover of a run that died; usually there is none
    TBancoSQLite::CriarDeScript(Temporario, LerScript(Script));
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
