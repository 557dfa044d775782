#include "refhost/ConexaoPostgres.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "platform/TObject.h"
#include "platform/Texto.h"

namespace {

struct TLiberarOpcoesPG {
    void operator()(PQconninfoOption* Opcoes) const noexcept { PQconninfoFree(Opcoes); }
};
using TOpcoesPG = std::unique_ptr<PQconninfoOption, TLiberarOpcoesPG>;

bool ComecaCom(std::string_view Texto, std::string_view Prefixo)
{
    return Texto.size() >= Prefixo.size() && IgualIgnorandoCaixa(Texto.substr(0, Prefixo.size()), Prefixo);
}

bool EhUri(std::string_view Texto) { return ComecaCom(Texto, "postgresql://") || ComecaCom(Texto, "postgres://"); }

// The first key of a "chave=valor" text, or empty when the text does not start like one.
std::string PrimeiraChave(std::string_view Texto)
{
    std::size_t I = 0;
    while (I < Texto.size() && CaractereBranco(Texto[I])) {
        ++I;
    }
    const std::size_t Inicio = I;
    while (I < Texto.size() && (std::isalnum(static_cast<unsigned char>(Texto[I])) != 0 || Texto[I] == '_')) {
        ++I;
    }
    const std::size_t Fim = I;
    while (I < Texto.size() && CaractereBranco(Texto[I])) {
        ++I;
    }
    if (Fim == Inicio || I >= Texto.size() || Texto[I] != '=') {
        return {};
    }
    return std::string(Texto.substr(Inicio, Fim - Inicio));
}

bool ChaveDaLibpq(const std::string& Chave)
{
    const TOpcoesPG Padroes(PQconndefaults());
    for (const PQconninfoOption* Opcao = Padroes.get(); Opcao != nullptr && Opcao->keyword != nullptr; ++Opcao) {
        if (Chave == Opcao->keyword) {
            return true;
        }
    }
    return false;
}

const char* const OndeFicamAsSenhas =
    "a senha não vai em --banco, onde ficaria visível na lista de processos e no histórico do shell: guarde-a no "
    "arquivo ~/.pgpass (ou no que PGPASSFILE indicar) ou na variável de ambiente PGPASSWORD";

// A URI's user:password@, which libpq may fail to read before it reports the password it holds.
bool UriComSenha(std::string_view Texto)
{
    const std::size_t Inicio = Texto.find("://") + 3;
    const std::size_t Fim = Texto.find_first_of("/?", Inicio);
    const std::string_view Autoridade = Texto.substr(Inicio, Fim == std::string_view::npos ? Fim : Fim - Inicio);
    const std::size_t Arroba = Autoridade.rfind('@');
    return Arroba != std::string_view::npos && Autoridade.substr(0, Arroba).find(':') != std::string_view::npos;
}

}  // namespace

bool EhConexaoPostgres(const std::string& Banco)
{
    if (EhUri(Banco)) {
        return true;
    }
    const std::string Chave = PrimeiraChave(Banco);
    return !Chave.empty() && ChaveDaLibpq(Chave);
}

void RecusarSenhaNaConexao(const std::string& Conexao)
{
    if (EhUri(Conexao) && UriComSenha(Conexao)) {
        throw Exception(std::string("A conexão de --banco traz uma senha; ") + OndeFicamAsSenhas + ".");
    }
    char* Erro = nullptr;
    const TOpcoesPG Opcoes(PQconninfoParse(Conexao.c_str(), &Erro));
    if (!Opcoes) {
        // libpq's reason may quote the text around the fault, which could hold a password written in some way
        // this check missed: only its first words are shown when the text mentions one.
        std::string Motivo = Erro != nullptr ? Erro : "falta memória";
        PQfreemem(Erro);
        while (!Motivo.empty() && (Motivo.back() == '\n' || Motivo.back() == ' ')) {
            Motivo.pop_back();
        }
        std::string Minusculas = Conexao;
        std::transform(Minusculas.begin(), Minusculas.end(), Minusculas.begin(),
                       [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
        if (Minusculas.find("password") != std::string::npos) {
            throw Exception(std::string("A conexão de --banco não é um texto de conexão do PostgreSQL válido e "
                                        "parece trazer uma senha; ") +
                            OndeFicamAsSenhas + ".");
        }
        throw Exception("A conexão de --banco não é um texto de conexão do PostgreSQL válido: " + Motivo + ".");
    }
    for (const PQconninfoOption* Opcao = Opcoes.get(); Opcao->keyword != nullptr; ++Opcao) {
        if (std::string_view(Opcao->keyword) == "password" && Opcao->val != nullptr) {
            throw Exception(std::string("A conexão de --banco traz uma senha; ") + OndeFicamAsSenhas + ".");
        }
    }
}

std::string NomeServidor(const PGconn* Conexao)
{
    const auto Valor = [](const char* Texto) { return Texto != nullptr ? std::string(Texto) : std::string(); };
    const std::string Maquina = Valor(PQhost(Conexao));
    const std::string Porta = Valor(PQport(Conexao));
    const std::string Banco = Valor(PQdb(Conexao));
    std::string Nome = "servidor PostgreSQL";
    if (!Maquina.empty()) {
        Nome += " em " + Maquina + (Porta.empty() ? "" : ":" + Porta);
    }
    if (!Banco.empty()) {
        Nome += ", banco '" + Banco + "'";
    }
    return Nome;
}
