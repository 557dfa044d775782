/*
 * Turns a query's column names into positions. The names are copied from the dataset once and
 * mapped up front; a spelling missing from the map falls back to a case-insensitive scan, which
 * gives -1 for an unknown column.
 */
#include "refhost/paralelo/ColunasConsulta.h"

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
    for (const std::string& Nome : FNomes) {
        // Positions come from Procurar, so names differing only in case share the first one's: for
        // columns A, B, a, both "A" and "a" give 0.
        FPosicoes.try_emplace(Nome, Procurar(Nome));
    }
}

int TColunasConsulta::Indice(const std::string& Nome) const
{
    const auto Achado = FPosicoes.find(Nome);
    return Achado != FPosicoes.end() ? Achado->second : Procurar(Nome);
}

int TColunasConsulta::Procurar(const std::string& Nome) const
{
    for (std::size_t Indice = 0; Indice < FNomes.size(); ++Indice) {
        if (IgualIgnorandoCaixa(FNomes[Indice], Nome)) {
            return static_cast<int>(Indice);
        }
    }
    return -1;
}
