/*
 * Works out default paths from the folder of the running executable. ModuloPadrao takes the first
 * regular file among its candidates, and DiretorioExemplo the first folder that holds the script;
 * the template, form and script paths are file names joined to that folder. Nothing is cached, so
 * each call looks at the file system again. A path is returned even when nothing exists there, and
 * the caller finds out on opening it.
 */
#include "refhost/Caminhos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>

#ifndef NRW_MODULO_COMPILADO
#error "NRW_MODULO_COMPILADO: the path of the built module, set by the build"
#endif
#ifndef NRW_EXEMPLO_FONTES
#error "NRW_EXEMPLO_FONTES: the source tree's exemplo/ folder, set by the build"
#endif
#ifndef NRW_NOME_MODULO
#error "NRW_NOME_MODULO: the module's file name, set by the build"
#endif

namespace {

constexpr const char* NomeModelo = "recibo.modelo";
constexpr const char* NomeFormulario = "recibo.formulario";
constexpr const char* NomeScript = "exemplo.sql";

bool DiretorioExiste(const std::string& Caminho)
{
    // stat follows symbolic links, so a link to a folder counts; a path that cannot be examined
    // counts as missing.
    struct stat Info {};
    return stat(Caminho.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool ArquivoExiste(const std::string& Caminho)
{
    struct stat Info {};
    return stat(Caminho.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

// The first of Candidatos that exists; the last one when none does, so that the message names a likely place.
template <std::size_t N>
std::string PrimeiroExistente(const std::array<std::string, N>& Candidatos)
{
    for (const auto& Candidato : Candidatos) {
        if (ArquivoExiste(Candidato)) {
            return Candidato;
        }
    }
    return Candidatos.back();
}

}  // namespace

std::string DiretorioDoExecutavel()
{
    std::array<char, PATH_MAX> Caminho{};
    const ssize_t Tamanho = readlink("/proc/self/exe", Caminho.data(), Caminho.size() - 1);
    if (Tamanho <= 0) {
        return ".";
    }
    // readlink adds no terminating zero, so the length it returned sets the end of the string.
    std::string Texto(Caminho.data(), static_cast<std::size_t>(Tamanho));
    const auto Barra = Texto.rfind('/');
    // For a program directly in the root the slash is at 0 and substr would give an empty string,
    // hence the separate "/"; "/opt/x/nrwhost" gives "/opt/x".
    return Barra == 0 ? "/" : Texto.substr(0, Barra);
}

std::string ModuloPadrao()
{
    const std::string Aqui = DiretorioDoExecutavel();
    const std::array<std::string, 3> Candidatos = {
        Aqui + "/" NRW_NOME_MODULO,
        Aqui + "/plugin/" NRW_NOME_MODULO,
        NRW_MODULO_COMPILADO,
    };
    return PrimeiroExistente(Candidatos);
}

std::string DiretorioExemplo()
{
    const std::string Aqui = DiretorioDoExecutavel();
    const std::array<std::string, 3> Candidatos = {Aqui + "/exemplo", Aqui + "/../../exemplo", NRW_EXEMPLO_FONTES};
    for (const auto& Candidato : Candidatos) {
        // Asking for the script as well passes over an unrelated folder that happens to be called
        // exemplo.
        if (DiretorioExiste(Candidato) && ArquivoExiste(Candidato + "/" + NomeScript)) {
            return Candidato;
        }
    }
    return Candidatos.back();
}

std::string ModeloPadrao()
{
    return DiretorioExemplo() + "/" + NomeModelo;
}

std::string FormularioPadrao()
{
    return DiretorioExemplo() + "/" + NomeFormulario;
}

std::string ScriptExemplo()
{
    return DiretorioExemplo() + "/" + NomeScript;
}

std::string BancoExemploPadrao()
{
    return DiretorioDoExecutavel() + "/exemplo.db";
}
