/*
 * Keeps a copy of the column names and maps each spelling to its position, so that a name spelt as
 * in the query costs one hash lookup and another spelling falls back to a scan that ignores case.
 */
#include "refhost/dados/ColunasConsulta.h"

#include "platform/Texto.h"

namespace {

std::vector<std::string> NomesDe(const TDataSet& Dados)
{
    std::vector<std::string> Nomes;
    Nomes.reserve(static_cast<std::size_t>(Dados.FieldCount()));
    for (int Indice = 0; Indice < Dados.FieldCount(); ++Indice) {
        Nomes.push_back(Dados.NomeCampo(Indice));
    }
    return Nomes;
}

}  // namespace

TColunasConsulta::TColunasConsulta(const TDataSet& Dados) : TColunasConsulta(NomesDe(Dados)) {}

TColunasConsulta::TColunasConsulta(std::vector<std::string> Nomes) : FNomes(std::move(Nomes))
{
    for (const std::string& Coluna : FNomes) {
        // Stores the first match, not the column's own position: "Id" followed by "ID" gives 0 for
        // both, as the scan would.
        FPosicoes.try_emplace(Coluna, Procurar(Coluna));
    }
}

int TColunasConsulta::Indice(const std::string& Nome) const
{
    const auto Achado = FPosicoes.find(Nome);
    return Achado != FPosicoes.end() ? Achado->second : Procurar(Nome);
}

int TColunasConsulta::Procurar(const std::string& Nome) const
{
    for (std::size_t Coluna = 0; Coluna < FNomes.size(); ++Coluna) {
        if (IgualIgnorandoCaixa(FNomes[Coluna], Nome)) {
            return static_cast<int>(Coluna);
        }
    }
    return -1;
}
