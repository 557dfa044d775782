#include "refhost/arquivos/ArquivosPostgres.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>

#ifndef NRW_PG_SYSCONFDIR
#error "NRW_PG_SYSCONFDIR: the folder libpq takes the system's service file from, set by the build"
#endif

namespace {

using TValores = std::map<std::string, std::string>;

// Larger than any service file a person writes.
constexpr off_t TamanhoMaximoServicos = off_t{1024} * 1024;

struct TLiberarOpcoes {
    void operator()(PQconninfoOption* Opcoes) const noexcept { PQconninfoFree(Opcoes); }
};
using TOpcoesPG = std::unique_ptr<PQconninfoOption, TLiberarOpcoes>;

// A file libpq keeps in the user's home folder by default, and the setting that names another.
struct TArquivoDoCliente {
    const char* Opcao;
    const char* Padrao;  // under the home folder
    const char* Papel;
};

const std::array<TArquivoDoCliente, 5> ArquivosDoCliente = {{
    {"passfile", ".pgpass", "o arquivo de senhas do PostgreSQL"},
    {"sslcert", ".postgresql/postgresql.crt", "o certificado de cliente do PostgreSQL"},
    {"sslkey", ".postgresql/postgresql.key", "a chave de cliente do PostgreSQL"},
    {"sslrootcert", ".postgresql/root.crt", "o certificado raiz do PostgreSQL"},
    {"sslcrl", ".postgresql/root.crl", "a lista de certificados revogados do PostgreSQL"},
}};

std::string Variavel(const char* Nome)
{
    const char* Valor = std::getenv(Nome);  // NOLINT(concurrency-mt-unsafe): read before any thread starts
    return Valor == nullptr ? std::string() : std::string(Valor);
}

// The settings a list of libpq's options gives a value.
TValores Valores(const PQconninfoOption* Opcoes)
{
    TValores Dados;
    for (const PQconninfoOption* Opcao = Opcoes; Opcao != nullptr && Opcao->keyword != nullptr; ++Opcao) {
        if (Opcao->val != nullptr && Opcao->val[0] != '\0') {
            Dados[Opcao->keyword] = Opcao->val;
        }
    }
    return Dados;
}

// The home folders libpq may take: $HOME, and the account's own when it differs.
std::vector<std::string> PastasDoUsuario()
{
    std::vector<std::string> Pastas;
    if (const std::string Casa = Variavel("HOME"); !Casa.empty()) {
        Pastas.push_back(Casa);
    }
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any thread starts
    if (const passwd* Conta = getpwuid(geteuid()); Conta != nullptr && Conta->pw_dir != nullptr) {
        const std::string Casa = Conta->pw_dir;
        if (!Casa.empty() && std::find(Pastas.begin(), Pastas.end(), Casa) == Pastas.end()) {
            Pastas.push_back(Casa);
        }
    }
    return Pastas;
}

std::string SemEspacos(const std::string& Texto)
{
    const auto Inicio = Texto.find_first_not_of(" \t\r");
    if (Inicio == std::string::npos) {
        return {};
    }
    return Texto.substr(Inicio, Texto.find_last_not_of(" \t\r") - Inicio + 1);
}

// The settings of the entry [Servico] of a service file, read as libpq reads it; false when the file has none.
bool LerServico(const std::string& Arquivo, const std::string& Servico, TValores& Dados)
{
    // A device or a pipe named there could be read forever; libpq reads such a file only line by line, up to a limit.
    struct stat Info {};
    if (stat(Arquivo.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_size > TamanhoMaximoServicos) {
        return false;
    }
    std::ifstream Entrada(Arquivo);
    bool NaEntrada = false;
    bool Achada = false;
    for (std::string Linha; std::getline(Entrada, Linha);) {
        Linha = SemEspacos(Linha);
        if (Linha.empty() || Linha.front() == '#') {
            continue;
        }
        if (Linha.front() == '[') {
            NaEntrada = Linha == "[" + Servico + "]";
            Achada = Achada || NaEntrada;
            continue;
        }
        const auto Igual = Linha.find('=');
        if (NaEntrada && Igual != std::string::npos) {
            Dados.emplace(SemEspacos(Linha.substr(0, Igual)), SemEspacos(Linha.substr(Igual + 1)));
        }
    }
    return Achada;
}

// The value of the first of Fontes that sets Opcao; empty when none does.
std::string Primeiro(const char* Opcao, std::initializer_list<const TValores*> Fontes)
{
    for (const TValores* Fonte : Fontes) {
        if (const auto Achado = Fonte->find(Opcao); Achado != Fonte->end()) {
            return Achado->second;
        }
    }
    return {};
}

}  // namespace

std::vector<TArquivoLido> ArquivosDoPostgres(const std::string& Conexao)
{
    char* Erro = nullptr;
    const TOpcoesPG Dadas(PQconninfoParse(Conexao.c_str(), &Erro));
    PQfreemem(Erro);
    const TOpcoesPG Padroes(PQconndefaults());
    // libpq's order: what the text says, then what the service's entry adds, then the environment. A text that does
    // not parse reads nothing, but the user's own files are kept from the output all the same.
    const TValores DoTexto = Dadas ? Valores(Dadas.get()) : TValores();
    const TValores DoAmbiente = Valores(Padroes.get());
    const std::vector<std::string> Casas = PastasDoUsuario();

    std::vector<TArquivoLido> Lidos;
    std::vector<std::string> DoUsuario;
    if (const std::string Arquivo = Variavel("PGSERVICEFILE"); !Arquivo.empty()) {
        DoUsuario.push_back(Arquivo);
    } else {
        for (const std::string& Casa : Casas) {
            DoUsuario.push_back(Casa + "/.pg_service.conf");
        }
    }
    const std::string PastaDoSistema = Variavel("PGSYSCONFDIR");
    const std::string DoSistema =
        (PastaDoSistema.empty() ? std::string(NRW_PG_SYSCONFDIR) : PastaDoSistema) + "/pg_service.conf";
    Lidos.reserve(DoUsuario.size() + 1 + ArquivosDoCliente.size() * Casas.size());
    for (const std::string& Arquivo : DoUsuario) {
        Lidos.push_back({"o arquivo de serviços do PostgreSQL", Arquivo});
    }
    Lidos.push_back({"o arquivo de serviços do PostgreSQL do sistema", DoSistema});

    // The service's entry is taken from the user's file, else from the system's.
    TValores DoServico;
    if (const std::string Servico = Primeiro("service", {&DoTexto, &DoAmbiente}); !Servico.empty()) {
        DoUsuario.push_back(DoSistema);
        for (const std::string& Arquivo : DoUsuario) {
            if (LerServico(Arquivo, Servico, DoServico)) {
                break;
            }
        }
    }
    for (const TArquivoDoCliente& Cliente : ArquivosDoCliente) {
        const std::string Valor = Primeiro(Cliente.Opcao, {&DoTexto, &DoServico, &DoAmbiente});
        // "system" is a word for the system's own certificates, no file of the user's.
        if (!Valor.empty() && Valor != "system") {
            Lidos.push_back({Cliente.Papel, Valor});
        } else if (Valor.empty()) {
            for (const std::string& Casa : Casas) {
                Lidos.push_back({Cliente.Papel, Casa + "/" + Cliente.Padrao});
            }
        }
    }
    return Lidos;
}
