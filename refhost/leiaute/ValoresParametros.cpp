/*
 * Keeps the texts in an ordered map and, beside it, a hash of pointers into that map's nodes,
 * which Procurar and Definir use for lookups.
 */
#include "refhost/leiaute/ValoresParametros.h"

#include <utility>

TValoresParametros::TValoresParametros(TOrdenados Valores) : FOrdenados(std::move(Valores)) { Indexar(); }

// Copied pointers would still lead into Outro's map, so only the map is copied and the index is
// rebuilt over the new nodes.
TValoresParametros::TValoresParametros(const TValoresParametros& Outro) : FOrdenados(Outro.FOrdenados) { Indexar(); }

TValoresParametros& TValoresParametros::operator=(const TValoresParametros& Outro)
{
    if (this != &Outro) {
        FOrdenados = Outro.FOrdenados;
        Indexar();
    }
    return *this;
}

void TValoresParametros::Indexar()
{
    FPorNome.clear();
    for (auto& [Nome, Valor] : FOrdenados) {
        FPorNome.emplace(Nome, &Valor);
    }
}

const std::string* TValoresParametros::Procurar(const std::string& Nome) const
{
    const auto Achado = FPorNome.find(Nome);
    return Achado != FPorNome.end() ? Achado->second : nullptr;
}

void TValoresParametros::Definir(const std::string& Nome, const std::string& Valor)
{
    // Overwriting in place keeps the indexed pointer valid.
    if (const auto Achado = FPorNome.find(Nome); Achado != FPorNome.end()) {
        *Achado->second = Valor;
        return;
    }
    std::string& Novo = FOrdenados[Nome];
    Novo = Valor;
    FPorNome.emplace(Nome, &Novo);
}
