#include "refhost/BancoExemplo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/Formatacao.h"
#include "refhost/BancoSQLite.h"
#include "refhost/Caminhos.h"
#include "refhost/ErroSistema.h"

namespace {

bool MaisNovo(const struct stat& A, const struct stat& B)
{
    return A.st_mtim.tv_sec != B.st_mtim.tv_sec ? A.st_mtim.tv_sec > B.st_mtim.tv_sec
                                                 : A.st_mtim.tv_nsec > B.st_mtim.tv_nsec;
}

std::string LerArquivo(const std::string& Caminho)
{
    std::ifstream Arquivo(Caminho, std::ios::binary);
    if (!Arquivo) {
        throw Exception("Script do banco de exemplo '" + Caminho + "': " + DescricaoErro(errno) + ".");
    }
    std::ostringstream Texto;
    Texto << Arquivo.rdbuf();
    return Texto.str();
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
    if (stat(Banco.c_str(), &InfoBanco) == 0 && !MaisNovo(InfoScript, InfoBanco)) {
        return Banco;
    }
    // Built under a name of its own and renamed into place: two runs started together never open a half-built
    // database, and the second rename only puts an identical file in place.
    const std::string Temporario = Banco + ".criando." + IntToStr(getpid());
    static_cast<void>(std::remove(Temporario.c_str()));  // a leftover of a run that died; usually there is none
    TBancoSQLite::CriarDeScript(Temporario, LerArquivo(Script));
    if (std::rename(Temporario.c_str(), Banco.c_str()) != 0) {
        const int Erro = errno;
        static_cast<void>(std::remove(Temporario.c_str()));  // the rename's failure is the one reported
        throw Exception("Banco de exemplo '" + Banco + "': " + DescricaoErro(Erro) + ".");
    }
    return Banco;
}
