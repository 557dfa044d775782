#include "refhost/dados/ComandoSQLite.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <string_view>

#include "platform/TObject.h"
#include "platform/Texto.h"
#include "refhost/dados/LinhasEmpacotadas.h"
#include "refhost/dados/TextoSQL.h"

namespace {

std::string Resumo(std::string_view Texto)
{
    constexpr std::size_t Limite = 60;
    while (!Texto.empty() && CaractereBranco(Texto.front())) {
        Texto.remove_prefix(1);
    }
    return Texto.size() <= Limite ? std::string(Texto) : std::string(Texto.substr(0, Limite)) + "...";
}

const TParam* ProcurarParametro(const TParams& Params, std::string_view Nome)
{
    for (int I = 0; I < Params.Count(); ++I) {
        const TParam& Param = Params.Items(I);
        if (IgualIgnorandoCaixa(Param.Name(), Nome)) {
            return &Param;
        }
    }
    return nullptr;
}

int LigarValor(sqlite3_stmt* Comando, int Posicao, const Variant& Valor)
{
    switch (Valor.Tipo()) {
    case Variant::TTipo::Vazio:
    case Variant::TTipo::Nulo: return sqlite3_bind_null(Comando, Posicao);
    case Variant::TTipo::Inteiro: return sqlite3_bind_int64(Comando, Posicao, Valor.ComoInteiro());
    case Variant::TTipo::Real: return sqlite3_bind_double(Comando, Posicao, Valor.ComoReal());
    case Variant::TTipo::Texto: {
        const std::string& Texto = Valor.ComoTexto();
        return sqlite3_bind_text64(Comando, Posicao, Texto.data(), Texto.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
    return SQLITE_MISUSE;
}

}  // namespace

void TFinalizarComando::operator()(sqlite3_stmt* Comando) const noexcept { sqlite3_finalize(Comando); }

TPreparo PrepararComando(sqlite3* Conexao, const std::string& Texto)
{
    TPreparo Preparo;
    if (Texto.size() >= static_cast<std::size_t>(INT_MAX)) {
        Preparo.Erro = "o texto SQL é grande demais";
        return Preparo;
    }
    sqlite3_stmt* Bruto = nullptr;
    const char* Resto = nullptr;
    // The length with the terminating NUL spares SQLite a copy of the text.
    const int Codigo = sqlite3_prepare_v2(Conexao, Texto.c_str(), static_cast<int>(Texto.size()) + 1, &Bruto, &Resto);
    TComando Comando(Bruto);
    if (Codigo != SQLITE_OK) {
        Preparo.Erro = sqlite3_errmsg(Conexao);
        Preparo.ErroDoSQLite = true;
        return Preparo;
    }
    if (!Comando) {
        Preparo.Erro = "o texto não tem nenhum comando SQL";
        return Preparo;
    }
    // Measured against the string's own length, so an embedded NUL that stopped SQLite counts as something left.
    const std::string_view Sobra(Resto, Texto.size() - static_cast<std::size_t>(Resto - Texto.c_str()));
    if (!SoBrancosEComentarios(Sobra)) {
        Preparo.Erro = "o texto tem mais de um comando SQL (sobra '" + Resumo(Sobra) + "')";
        return Preparo;
    }
    if (sqlite3_stmt_readonly(Comando.get()) == 0) {
        Preparo.Erro = "o comando altera o banco de dados, e aqui só se lê";
        return Preparo;
    }
    Preparo.Comando = std::move(Comando);
    return Preparo;
}

std::string MensagemPreparo(const TPreparo& Preparo, const std::string& Descricao)
{
    return (Preparo.ErroDoSQLite ? "Erro do SQLite " : "Erro ") + Descricao + ": " + Preparo.Erro + ".";
}

namespace {

[[noreturn]] void ParametroSemNome(const std::string& Descricao, const char* NomeSQL)
{
    // Built left to right (as in the rest below): g++ 12 at -O3 warns falsely (-Wrestrict) on a short literal put
    // before a temporary string.
    const std::string Citado = NomeSQL != nullptr ? std::string("'").append(NomeSQL).append("' ") : "";
    throw Exception("Erro " + Descricao + ": o parâmetro " + Citado +
                    "não tem nome; use parâmetros com nome (:pNome).");
}

}  // namespace

std::vector<Variant> ValoresDosParametros(sqlite3_stmt* Comando, const TParams* Params, const std::string& Descricao)
{
    const int Total = sqlite3_bind_parameter_count(Comando);
    std::vector<Variant> Valores(static_cast<std::size_t>(Total), Variant::Nulo());
    for (int Posicao = 1; Posicao <= Total; ++Posicao) {
        const char* NomeSQL = sqlite3_bind_parameter_name(Comando, Posicao);
        if (NomeSQL == nullptr || NomeSQL[0] == '?') {
            ParametroSemNome(Descricao, NomeSQL);
        }
        const std::string_view Nome = std::string_view(NomeSQL).substr(1);  // past ':', '@' or '$'
        if (const TParam* Param = Params != nullptr ? ProcurarParametro(*Params, Nome) : nullptr) {
            Valores[static_cast<std::size_t>(Posicao - 1)] = Param->Value();
        }
    }
    return Valores;
}

void LigarValores(sqlite3_stmt* Comando, const std::vector<Variant>& Valores, const std::string& Descricao)
{
    const int Total = sqlite3_bind_parameter_count(Comando);
    for (int Posicao = 1; Posicao <= Total; ++Posicao) {
        const auto Indice = static_cast<std::size_t>(Posicao - 1);
        const int Codigo = LigarValor(Comando, Posicao, Indice < Valores.size() ? Valores[Indice] : Variant::Nulo());
        if (Codigo != SQLITE_OK) {
            const char* NomeSQL = sqlite3_bind_parameter_name(Comando, Posicao);
            throw Exception("Erro do SQLite " + Descricao + " ao ligar o parâmetro '" +
                            (NomeSQL != nullptr ? NomeSQL : "?") + "': " + sqlite3_errstr(Codigo) + ".");
        }
    }
}

void LigarParametros(sqlite3_stmt* Comando, const TParams* Params, const std::string& Descricao)
{
    LigarValores(Comando, ValoresDosParametros(Comando, Params, Descricao), Descricao);
}

namespace {

// Reads a column into Destino (TParaVariant or TEmpacotador: the same kinds either way). Inlined into the row
// loops below, which run it for every column of every row.
template <class TDestino>
[[gnu::always_inline]] inline void LerColunaPara(sqlite3_stmt* Comando, int Coluna, TDestino& Destino)
{
    // Through the column's value: one call finds the column, where each sqlite3_column_* call would find it again,
    // with its checks, for the type, the text and the size. The value is SQLite's unprotected one, fit for a
    // connection that only one thread uses, as each of this host's is.
    sqlite3_value* Valor = sqlite3_column_value(Comando, Coluna);
    switch (sqlite3_value_type(Valor)) {
    case SQLITE_INTEGER: Destino.Inteiro(static_cast<std::int64_t>(sqlite3_value_int64(Valor))); return;
    case SQLITE_FLOAT: Destino.Real(sqlite3_value_double(Valor)); return;
    case SQLITE_NULL: Destino.Nulo(); return;
    default: break;
    }
    // The pointer first, then the size: that is the order in which SQLite's conversion is defined.
    // SQLite gives UTF-8 text as unsigned char.
    const auto* Texto = reinterpret_cast<const char*>(  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
        sqlite3_value_text(Valor));
    const int Bytes = sqlite3_value_bytes(Valor);
    Destino.Texto(Texto != nullptr ? std::string_view(Texto, static_cast<std::size_t>(Bytes)) : std::string_view());
}

}  // namespace

Variant LerColuna(sqlite3_stmt* Comando, int Coluna)
{
    Variant Valor;
    TParaVariant Destino(Valor);
    LerColunaPara(Comando, Coluna, Destino);
    return Valor;
}

void LerLinhaEm(sqlite3_stmt* Comando, std::vector<Variant>& Linha)
{
    for (std::size_t I = 0; I < Linha.size(); ++I) {
        TParaVariant Destino(Linha[I]);
        LerColunaPara(Comando, static_cast<int>(I), Destino);
    }
}

void EmpacotarLinhaEm(sqlite3_stmt* Comando, int Colunas, std::string& Bytes)
{
    TEmpacotador Empacotador(Bytes);
    for (int I = 0; I < Colunas; ++I) {
        LerColunaPara(Comando, I, Empacotador);
    }
}

bool AvancarComando(sqlite3_stmt* Comando, const std::string& Descricao)
{
    const int Codigo = sqlite3_step(Comando);
    if (Codigo == SQLITE_ROW) {
        return true;
    }
    if (Codigo == SQLITE_DONE) {
        return false;
    }
    sqlite3* Conexao = sqlite3_db_handle(Comando);
    const char* Arquivo = sqlite3_db_filename(Conexao, "main");
    const std::string Problema = ProblemaDoArquivo(Codigo, Arquivo != nullptr ? Arquivo : "");
    throw Exception("Erro do SQLite " + Descricao + ": " + sqlite3_errmsg(Conexao) +
                    (Problema.empty() ? "" : "; " + Problema) + ".");
}

std::string ProblemaDoArquivo(int Codigo, const std::string& Arquivo)
{
    if (Arquivo.empty()) {
        return {};
    }
    switch (Codigo & 0xff) {  // the primary code of an extended one
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return "o arquivo do banco de dados '" + Arquivo + "' está danificado";
    case SQLITE_BUSY: return "o banco de dados '" + Arquivo + "' está bloqueado por outro programa";
    case SQLITE_IOERR: return "houve uma falha de leitura no arquivo do banco de dados '" + Arquivo + "'";
    default: return {};
    }
}
