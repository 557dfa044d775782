#include "refhost/dados/Banco.h"

#include "platform/TObject.h"
#include "platform/Texto.h"
#include "refhost/dados/BancoPostgres.h"
#include "refhost/dados/BancoSQLite.h"
#include "refhost/dados/ConexaoPostgres.h"
#include "refhost/dados/Nomes.h"

TBanco::~TBanco() = default;

void TBanco::ContratosAdiante(const TDataSet&, const std::vector<std::pair<Variant, Variant>>&) {}

void TBanco::PrincipalEncerrado(const TDataSet&) {}

Variant TBanco::ValorCampo(const std::string& Tabela, const std::string& Expressao, const std::string& Condicao)
{
    // The table name is written into the SQL text, so it may only be a name; the expression and the condition are
    // the plug-in's SQL, which the engine runs as one statement in a transaction that cannot write.
    if (!EhIdentificador(Tabela)) {
        throw Exception("Nome de tabela inválido para PegarValorCampo: " + Citado(Tabela) +
                        "; só letras, dígitos e '_', sem começar por dígito.");
    }
    if (TextoEmBranco(Expressao)) {
        throw Exception("PegarValorCampo sem expressão a ler da tabela " + Tabela + ".");
    }
    std::string Texto = "SELECT " + Expressao + " FROM " + Tabela;
    if (!TextoEmBranco(Condicao)) {
        Texto += " WHERE " + Condicao;
    }
    return LerValorCampo(Texto, "em PegarValorCampo (" + Texto + ")");
}

std::unique_ptr<TBanco> AbrirBanco(const std::string& Banco)
{
    if (EhConexaoPostgres(Banco)) {
        return std::make_unique<TBancoPostgres>(Banco);
    }
    auto Arquivo = std::make_unique<TBancoSQLite>(Banco);
    Arquivo->ComecarLeitura();
    return Arquivo;
}
