#include "refhost/dados/ConexaoPostgres.h"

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

bool ComecaComTexto(const std::string& Texto, std::string_view Prefixo) { return Texto.rfind(Prefixo, 0) == 0; }

bool Contem(const std::string& Texto, std::string_view Parte) { return Texto.find(Parte) != std::string::npos; }

// Why libpq could not read a connection text, in our words: libpq's own reason quotes the text around the fault,
// which may be a password written in a way no check foresaw ("pass%77ord=...%zz", a value without its key). Only
// the name of an unknown option is repeated, being a key and not a value.
std::string MotivoSemCitar(const std::string& Motivo)
{
    if (ComecaComTexto(Motivo, "invalid connection option \"")) {
        const std::size_t Inicio = std::string_view("invalid connection option \"").size();
        const std::size_t Fim = Motivo.find('"', Inicio);
        const std::string Chave = Motivo.substr(Inicio, Fim == std::string::npos ? Fim : Fim - Inicio);
        const bool SoNome = !Chave.empty() && Chave.size() <= 64 &&
                            std::all_of(Chave.begin(), Chave.end(), [](unsigned char C) {
                                return std::islower(C) != 0 || std::isdigit(C) != 0 || C == '_';
                            });
        return SoNome ? "'" + Chave + "' não é uma opção de conexão do PostgreSQL"
                      : "um dos campos não é uma opção de conexão do PostgreSQL";
    }
    if (ComecaComTexto(Motivo, "missing \"=\" after")) {
        return "falta o '=' depois de um dos campos (cada campo é chave=valor, e um valor com brancos vai entre "
               "aspas simples)";
    }
    if (ComecaComTexto(Motivo, "unterminated quoted string")) {
        return "um valor entre aspas simples não foi fechado";
    }
    if (ComecaComTexto(Motivo, "invalid percent-encoded token")) {
        return "um '%' da URI não é seguido de dois dígitos hexadecimais";
    }
    if (ComecaComTexto(Motivo, "forbidden value %00")) {
        return "a URI traz %00, que não é permitido";
    }
    if (Contem(Motivo, "URI query parameter")) {
        return "um parâmetro da URI (depois do '?') não tem a forma chave=valor";
    }
    if (Contem(Motivo, "IPv6")) {
        return "o endereço IPv6 da URI, entre colchetes, está incompleto ou vazio";
    }
    if (ComecaComTexto(Motivo, "unexpected character")) {
        return "a URI tem um caractere inesperado depois do nome do servidor";
    }
    if (ComecaComTexto(Motivo, "out of memory")) {
        return "falta memória";
    }
    return "a libpq não conseguiu lê-lo";
}

// The text in lower case with its valid %XX decoded, for looking for a key however a URI spells it.
std::string Minusculas(std::string_view Texto)
{
    const auto Hexa = [](char C) { return std::isxdigit(static_cast<unsigned char>(C)) != 0; };
    std::string Lido;
    for (std::size_t I = 0; I < Texto.size(); ++I) {
        if (Texto[I] == '%' && I + 2 < Texto.size() && Hexa(Texto[I + 1]) && Hexa(Texto[I + 2])) {
            Lido += static_cast<char>(std::stoi(std::string(Texto.substr(I + 1, 2)), nullptr, 16));
            I += 2;
        } else {
            Lido += Texto[I];
        }
    }
    std::transform(Lido.begin(), Lido.end(), Lido.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return Lido;
}

// Whether the text writes a password the way libpq would read one (password=, sslpassword=, in any case, after a
// blank, '?' or '&'): such a text is refused as a connection rather than taken for a file's name and quoted.
bool NomeiaSenha(std::string_view Texto)
{
    const std::string Lido = Minusculas(Texto);
    for (std::size_t Pos = Lido.find("password"); Pos != std::string::npos; Pos = Lido.find("password", Pos + 1)) {
        std::size_t Inicio = Pos;
        if (Inicio >= 3 && Lido.compare(Inicio - 3, 3, "ssl") == 0) {
            Inicio -= 3;
        }
        const bool InicioDeChave = Inicio == 0 || CaractereBranco(Lido[Inicio - 1]) || Lido[Inicio - 1] == '?' ||
                                   Lido[Inicio - 1] == '&';
        std::size_t Fim = Pos + std::string_view("password").size();
        while (Fim < Lido.size() && CaractereBranco(Lido[Fim])) {
            ++Fim;
        }
        if (InicioDeChave && Fim < Lido.size() && Lido[Fim] == '=') {
            return true;
        }
    }
    return false;
}

// A value that libpq takes as it stands but that reads as a connection text of its own: dbname='dbname=x
// password=y' is not expanded again, and the database's name would then carry the password into every message.
bool PareceTextoDeConexao(const std::string& Valor) { return EhUri(Valor) || Valor.find('=') != std::string::npos; }

// NOLINTNEXTLINE(misc-no-recursion): a nested dbname is looked into once, Nivel levels at most
void RecusarTexto(const std::string& Conexao, int Nivel)
{
    if (EhUri(Conexao) && UriComSenha(Conexao)) {
        throw Exception(std::string("A conexão de --banco traz uma senha; ") + OndeFicamAsSenhas + ".");
    }
    char* Erro = nullptr;
    const TOpcoesPG Opcoes(PQconninfoParse(Conexao.c_str(), &Erro));
    if (!Opcoes) {
        std::string Motivo = Erro != nullptr ? Erro : "out of memory";
        PQfreemem(Erro);
        if (Contem(Minusculas(Conexao), "password")) {
            throw Exception(std::string("A conexão de --banco não é um texto de conexão do PostgreSQL válido e "
                                        "parece trazer uma senha; ") +
                            OndeFicamAsSenhas + ".");
        }
        throw Exception(
            "A conexão de --banco não é um texto de conexão do PostgreSQL válido: " + MotivoSemCitar(Motivo) + ".");
    }
    for (const PQconninfoOption* Opcao = Opcoes.get(); Opcao->keyword != nullptr; ++Opcao) {
        if (Opcao->val == nullptr) {
            continue;
        }
        const std::string_view Chave = Opcao->keyword;
        // sslpassword opens the client's key: as secret as the role's own.
        if (Chave == "password" || Chave == "sslpassword") {
            throw Exception(std::string("A conexão de --banco traz uma senha; ") + OndeFicamAsSenhas + ".");
        }
        if (Chave == "dbname" && Nivel > 0 && PareceTextoDeConexao(Opcao->val)) {
            RecusarTexto(Opcao->val, Nivel - 1);  // a password inside is told as such before the nesting is
            throw Exception(
                "O banco de dados (dbname) da conexão de --banco é ele mesmo um texto de conexão, que "
                "a libpq não lê de novo: escreva os campos (host, port, dbname, user) num texto só.");
        }
    }
}

}  // namespace

bool EhConexaoPostgres(const std::string& Banco)
{
    if (EhUri(Banco)) {
        return true;
    }
    const std::string Chave = PrimeiraChave(Banco);
    return (!Chave.empty() && ChaveDaLibpq(Chave)) || NomeiaSenha(Banco);
}

void RecusarSenhaNaConexao(const std::string& Conexao)
{
    // One level of nesting is looked into: the text given is itself what fills dbname.
    RecusarTexto(Conexao, 1);
}

void RecusarBancoQueEConexao(const PGconn* Conexao)
{
    const char* Banco = PQdb(Conexao);
    if (Banco != nullptr && PareceTextoDeConexao(Banco)) {
        throw Exception(
            "O nome do banco de dados da conexão (de --banco, PGDATABASE ou do arquivo de serviços) é ele "
            "mesmo um texto de conexão, que a libpq não lê de novo: escreva os campos (host, port, dbname, "
            "user) num texto só, sem a senha.");
    }
}

std::string SemSenha(std::string Texto, const PGconn* Conexao)
{
    // A password of a few characters would blot out ordinary words; libpq never quotes one anyway.
    const char* Senha = Conexao != nullptr ? PQpass(Conexao) : nullptr;
    const std::string_view Procurada = Senha != nullptr ? Senha : "";
    if (Procurada.size() < 4) {
        return Texto;
    }
    for (std::size_t Pos = Texto.find(Procurada); Pos != std::string::npos; Pos = Texto.find(Procurada, Pos)) {
        Texto.replace(Pos, Procurada.size(), "(senha omitida)");
    }
    return Texto;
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
