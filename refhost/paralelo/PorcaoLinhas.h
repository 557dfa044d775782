// A portion of the main query's rows on their way from the one reading of a parallel print to a worker. The
// values are packed one after the other in one buffer (refhost/dados/LinhasEmpacotadas.h), straight from the
// engine's row: the reading allocates next to nothing per row, and the worker unpacks each row into storage of its
// own, which it reuses, so that no row's memory is taken on one thread and given back on another (the allocator's
// locks made that the reading's greatest cost).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/Variant.h"
#include "refhost/dados/LeituraEmpacotada.h"

class TPorcaoLinhas {
public:
    // Appends the reading's next row (see TLeituraEmpacotada::Proxima): Posicao is its place in the whole query,
    // Trecho its share (-1 for a warm-up). False past the last row, nothing appended. A row whose reading fails
    // is not one of the portion's (bytes it left behind are never read).
    bool Acrescentar(TLeituraEmpacotada& Leitura, int Posicao, int Trecho);
    // Appends row Indice of Outra with that share.
    void AcrescentarDe(const TPorcaoLinhas& Outra, std::size_t Indice, int Trecho);
    // Drops the last row. REQUIRES: there is one.
    void RetirarUltima();
    // A contract begins at the next row: its CodigoEmpresa and CodigoFuncContr, as a session fetching lookups
    // ahead is told them.
    void AcrescentarContrato(Variant Empresa, Variant Contrato);
    // Room for Bytes bytes of rows, so that a portion as large as the one before grows no more.
    void Reservar(std::size_t Bytes) { FBytes.reserve(Bytes); }

    std::size_t Quantidade() const { return FLinhas.size(); }
    bool Vazia() const { return FLinhas.empty(); }
    std::size_t Tamanho() const { return FBytes.size(); }
    int Posicao(std::size_t Indice) const { return FLinhas[Indice].Posicao; }
    int Trecho(std::size_t Indice) const { return FLinhas[Indice].Trecho; }
    // Row Indice's values into Linha, whose storage is reused.
    void Ler(std::size_t Indice, std::vector<Variant>& Linha) const;
    // Row Indice's value of column Coluna into Valor. REQUIRES: the row has that column.
    void LerColuna(std::size_t Indice, int Coluna, Variant& Valor) const;
    const std::vector<std::pair<Variant, Variant>>& Contratos() const { return FContratos; }

private:
    struct TLinha {
        std::size_t Inicio = 0;  // in FBytes
        std::size_t Fim = 0;
        int Posicao = 0;
        int Trecho = -1;
    };

    std::string_view Bytes(std::size_t Indice) const;

    std::string FBytes;
    std::vector<TLinha> FLinhas;
    std::vector<std::pair<Variant, Variant>> FContratos;
};
