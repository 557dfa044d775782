/*
 * Works out default paths from the running program's folder, and the cache folder from the
 * environment. ModuloPadrao and DiretorioExemplo try their candidates in order and return the
 * first that holds the expected file; the template, form and script paths are built on the latter.
 * Nothing is remembered between calls, and no folder is created here.
 */
#include "refhost/arquivos/Caminhos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>

#include "platform/TObject.h"

#ifndef NRW_NOME_MODULO
#error "NRW_NOME_MODULO: the module's file name, set by the build"
#endif
#ifndef NRW_BIN_PARA_MODULOS
#error "NRW_BIN_PARA_MODULOS: the installed module folder relative to the installed program's, set by the build"
#endif
#ifndef NRW_BIN_PARA_DADOS
#error "NRW_BIN_PARA_DADOS: the installed sample folder relative to the installed program's, set by the build"
#endif

namespace {

constexpr const char* NomeModelo = "recibo.modelo";
constexpr const char* NomeFormulario = "recibo.formulario";
// Finding this file is what selects the sample folder, so the template and the form are taken from
// beside it without being looked for themselves.
constexpr const char* NomeScript = "exemplo.sql";

bool ArquivoExiste(const std::string& Caminho)
{
    // stat follows links, so a link to a regular file counts; a folder or a failed stat does not.
    struct stat Info {};
    return stat(Caminho.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

// A variable's value, empty when it is not set.
std::string Variavel(const char* Nome)
{
    const char* Valor = std::getenv(Nome);  // NOLINT(concurrency-mt-unsafe): read once, before any thread starts
    return Valor == nullptr ? std::string() : std::string(Valor);
}

}  // namespace

std::string DiretorioDoExecutavel()
{
    std::array<char, PATH_MAX> Caminho{};
    // readlink adds no terminating zero, so the text is built from the returned length.
    const ssize_t Tamanho = readlink("/proc/self/exe", Caminho.data(), Caminho.size() - 1);
    if (Tamanho <= 0) {
        return ".";
    }
    std::string Texto(Caminho.data(), static_cast<std::size_t>(Tamanho));
    const auto Barra = Texto.rfind('/');
    // For /opt/bin/nrwhost this gives /opt/bin. A program directly under the root has its slash at
    // 0, where substr would give an empty text.
    return Barra == 0 ? "/" : Texto.substr(0, Barra);
}

std::string ModuloPadrao()
{
    const std::string Aqui = DiretorioDoExecutavel();
    // The installed place must stay first: it is also the answer when no candidate exists.
    const std::array<std::string, 3> Candidatos = {
        Aqui + "/" NRW_BIN_PARA_MODULOS "/" NRW_NOME_MODULO,
        Aqui + "/plugin/" NRW_NOME_MODULO,
        Aqui + "/" NRW_NOME_MODULO,
    };
    for (const auto& Candidato : Candidatos) {
        if (ArquivoExiste(Candidato)) {
            return Candidato;
        }
    }
    return Candidatos.front();
}

std::string DiretorioExemplo()
{
    const std::string Aqui = DiretorioDoExecutavel();
    const std::array<std::string, 2> Candidatos = {Aqui + "/" NRW_BIN_PARA_DADOS, Aqui + "/exemplo"};
    for (const auto& Candidato : Candidatos) {
        if (ArquivoExiste(Candidato + "/" + NomeScript)) {
            return Candidato;
        }
    }
    return Candidatos.front();
}

std::string ModeloPadrao() { return DiretorioExemplo() + "/" + NomeModelo; }

std::string FormularioPadrao() { return DiretorioExemplo() + "/" + NomeFormulario; }

std::string ScriptExemplo() { return DiretorioExemplo() + "/" + NomeScript; }

std::string DiretorioCache()
{
    const std::string Xdg = Variavel("XDG_CACHE_HOME");
    if (!Xdg.empty() && Xdg.front() == '/') {
        return Xdg + "/nrw";
    }
    const std::string Casa = Variavel("HOME");
    if (Casa.empty()) {
        throw Exception("Sem pasta para o banco de exemplo: nem XDG_CACHE_HOME nem HOME estão definidos.");
    }
    return Casa + "/.cache/nrw";
}
