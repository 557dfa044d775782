/*
 * Writes Variants as a kind byte plus payload and reads them back, a whole row or one column at a
 * time. TEmpacotador::Valor, LerValor and PularValor must agree on the size of every kind, since a
 * row has no column offsets: a column is found only by stepping over those before it. The readers
 * need a whole row, starting at its first value.
 */
#include "refhost/dados/LinhasEmpacotadas.h"

#include <cstring>

namespace {

using enum Variant::TTipo;

template <typename T>
T LerBytes(std::string_view Bytes, std::size_t& Posicao)
{
    T Valor;
    // Payloads follow a one-byte kind and so may stand at unaligned addresses; memcpy reads them
    // there, in the machine's own byte order.
    std::memcpy(&Valor, Bytes.data() + Posicao, sizeof(T));
    Posicao += sizeof(T);
    return Valor;
}

// The value at Posicao into Destino; Posicao moves past it.
void LerValor(std::string_view Bytes, std::size_t& Posicao, Variant& Destino)
{
    const auto Tipo = static_cast<Variant::TTipo>(Bytes[Posicao++]);
    switch (Tipo) {
    case Inteiro: Destino = Variant(LerBytes<std::int64_t>(Bytes, Posicao)); break;
    case Real: Destino = Variant(LerBytes<double>(Bytes, Posicao)); break;
    case Texto: {
        const auto Tamanho = LerBytes<std::uint32_t>(Bytes, Posicao);
        Destino.AtribuirTexto(Bytes.substr(Posicao, Tamanho));
        Posicao += Tamanho;
        break;
    }
    case Nulo: Destino = Variant::Nulo(); break;
    case Vazio: Destino = Variant(); break;
    }
}

// Posicao moves past the value that stands there.
void PularValor(std::string_view Bytes, std::size_t& Posicao)
{
    const auto Tipo = static_cast<Variant::TTipo>(Bytes[Posicao++]);
    switch (Tipo) {
    case Inteiro: Posicao += sizeof(std::int64_t); break;
    case Real: Posicao += sizeof(double); break;
    // The right side runs first and moves Posicao past the length, to which the text's size is
    // then added: 4 + 2 bytes for 'ab'.
    case Texto: Posicao += LerBytes<std::uint32_t>(Bytes, Posicao); break;
    case Nulo:
    case Vazio: break;
    }
}

}  // namespace

void TEmpacotador::Valor(const Variant& Origem)
{
    switch (Origem.Tipo()) {
    case Variant::TTipo::Inteiro: Inteiro(Origem.ComoInteiro()); break;
    case Variant::TTipo::Real: Real(Origem.ComoReal()); break;
    case Variant::TTipo::Texto: Texto(Origem.ComoTexto()); break;
    case Variant::TTipo::Nulo: Nulo(); break;
    case Variant::TTipo::Vazio: FBytes.push_back(static_cast<char>(Variant::TTipo::Vazio)); break;
    }
}

void EmpacotarValores(const std::vector<Variant>& Valores, std::string& Bytes)
{
    TEmpacotador Empacotador(Bytes);
    for (const Variant& Valor : Valores) {
        Empacotador.Valor(Valor);
    }
}

void DesempacotarLinha(std::string_view Linha, std::vector<Variant>& Valores)
{
    std::size_t Posicao = 0;
    std::size_t Coluna = 0;
    for (; Posicao < Linha.size(); ++Coluna) {
        if (Coluna == Valores.size()) {
            Valores.emplace_back();
        }
        LerValor(Linha, Posicao, Valores[Coluna]);
    }
    // Drops what a longer earlier row left in Valores.
    Valores.resize(Coluna);
}

void DesempacotarColuna(std::string_view Linha, int Coluna, Variant& Destino)
{
    std::size_t Posicao = 0;
    // In a row of 7, 'ab' and null, column 2 starts at byte 16: 9 for the integer, 7 for the text.
    for (int Indice = 0; Indice < Coluna; ++Indice) {
        PularValor(Linha, Posicao);
    }
    LerValor(Linha, Posicao, Destino);
}
