/*
 * Keeps packed rows back to back in one string and finds each by the start and end recorded beside
 * it. Appending writes the bytes first and records the row after; reading and copying slice the
 * string by those offsets, which stay valid when it grows and moves.
 */
#include "refhost/paralelo/PorcaoLinhas.h"

#include "refhost/dados/LinhasEmpacotadas.h"

bool TPorcaoLinhas::Acrescentar(TLeituraEmpacotada& Leitura, int Posicao, int Trecho)
{
    const std::size_t Inicio = FBytes.size();
    if (!Leitura.Proxima(FBytes)) {
        return false;
    }
    FLinhas.push_back({Inicio, FBytes.size(), Posicao, Trecho});
    return true;
}

void TPorcaoLinhas::AcrescentarDe(const TPorcaoLinhas& Outra, std::size_t Indice, int Trecho)
{
    const TLinha& Linha = Outra.FLinhas[Indice];
    const std::size_t Inicio = FBytes.size();
    FBytes.append(Outra.FBytes, Linha.Inicio, Linha.Fim - Linha.Inicio);
    FLinhas.push_back({Inicio, FBytes.size(), Linha.Posicao, Trecho});
}

// FContratos is left as it is, so a contract already noted for the dropped row would stay.
void TPorcaoLinhas::RetirarUltima()
{
    FBytes.resize(FLinhas.back().Inicio);
    FLinhas.pop_back();
}

void TPorcaoLinhas::AcrescentarContrato(Variant Empresa, Variant Contrato)
{
    FContratos.emplace_back(std::move(Empresa), std::move(Contrato));
}

// The view holds only until FBytes next changes.
std::string_view TPorcaoLinhas::Bytes(std::size_t Indice) const
{
    const TLinha& Linha = FLinhas[Indice];
    return std::string_view(FBytes).substr(Linha.Inicio, Linha.Fim - Linha.Inicio);
}

void TPorcaoLinhas::Ler(std::size_t Indice, std::vector<Variant>& Linha) const
{
    DesempacotarLinha(Bytes(Indice), Linha);
}

void TPorcaoLinhas::LerColuna(std::size_t Indice, int Coluna, Variant& Valor) const
{
    DesempacotarColuna(Bytes(Indice), Coluna, Valor);
}
