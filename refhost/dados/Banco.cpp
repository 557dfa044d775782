#include "refhost/dados/Banco.h"

#include "refhost/dados/BancoPostgres.h"
#include "refhost/dados/BancoSQLite.h"
#include "refhost/dados/ConexaoPostgres.h"

TBanco::~TBanco() = default;

std::unique_ptr<TBanco> AbrirBanco(const std::string& Banco)
{
    if (EhConexaoPostgres(Banco)) {
        return std::make_unique<TBancoPostgres>(Banco);
    }
    auto Arquivo = std::make_unique<TBancoSQLite>(Banco);
    Arquivo->ComecarLeitura();
    return Arquivo;
}
