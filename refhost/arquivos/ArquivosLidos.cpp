#include "refhost/arquivos/ArquivosLidos.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "host/FuncoesHost.h"
#include "refhost/arquivos/ArquivosPostgres.h"
#include "refhost/arquivos/Caminhos.h"
#include "refhost/dados/ConexaoPostgres.h"

namespace {

// The runtime library as the loader found it: the file that holds one of its functions.
std::string BibliotecaDeExecucao()
{
    Dl_info Info{};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dladdr takes any address inside the library
    if (dladdr(reinterpret_cast<void*>(&InstalarHostFuncoes), &Info) == 0 || Info.dli_fname == nullptr) {
        return {};
    }
    return Info.dli_fname;
}

// Every shared library the process has loaded (the database engines', the drawing's, the C library's): replaced by
// receipts, it would break the next run of every program that uses it. The vDSO and the like have no path.
std::vector<std::string> BibliotecasCarregadas()
{
    std::vector<std::string> Caminhos;
    dl_iterate_phdr(
        [](dl_phdr_info* Info, std::size_t, void* Dados) {
            const std::string Nome = Info->dlpi_name != nullptr ? Info->dlpi_name : "";
            if (Nome.find('/') != std::string::npos) {
                static_cast<std::vector<std::string>*>(Dados)->push_back(Nome);
            }
            return 0;
        },
        &Caminhos);
    return Caminhos;
}

// SQLite names its journal after the database file's real path, links followed.
std::string CaminhoReal(const std::string& Caminho)
{
    std::error_code Erro;
    const std::filesystem::path Real = std::filesystem::canonical(Caminho, Erro);
    return Erro ? Caminho : Real.string();
}

}  // namespace

std::vector<TArquivoLido> ArquivosLidos(const TOpcoes& Opcoes, const std::string& Banco)
{
    std::vector<TArquivoLido> Lidos;
    // A database on a server is no file of this machine's.
    if (!Banco.empty()) {
        Lidos.push_back({"o próprio banco de dados", Banco});
        for (const std::string& Base : {Banco, CaminhoReal(Banco)}) {
            for (const char* Sufixo : {"-journal", "-wal", "-shm"}) {
                Lidos.push_back({std::string("o arquivo ") + Sufixo + " do banco de dados", Base + Sufixo});
            }
        }
    }
    if (Opcoes.Banco && EhConexaoPostgres(*Opcoes.Banco)) {
        for (TArquivoLido& Arquivo : ArquivosDoPostgres(*Opcoes.Banco)) {
            Lidos.push_back(std::move(Arquivo));
        }
    }
    // Read only when the sample database is built, but it ships with nrwhost: no run writes over it.
    Lidos.push_back({"o script do banco de exemplo", ScriptExemplo()});
    Lidos.push_back({"o próprio modelo dos recibos", Opcoes.Modelo.value_or(ModeloPadrao())});
    Lidos.push_back({"o próprio formulário dos recibos", Opcoes.Formulario.value_or(FormularioPadrao())});
    Lidos.push_back({"o próprio módulo", Opcoes.Plugin.value_or(ModuloPadrao())});
    if (const std::string Biblioteca = BibliotecaDeExecucao(); !Biblioteca.empty()) {
        Lidos.push_back({"a biblioteca de execução do módulo", Biblioteca});
    }
    Lidos.push_back({"o próprio executável do nrwhost", CaminhoReal("/proc/self/exe")});
    for (const std::string& Biblioteca : BibliotecasCarregadas()) {
        Lidos.push_back({"uma biblioteca que o nrwhost carrega", Biblioteca});
    }
    return Lidos;
}
