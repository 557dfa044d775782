// Rows of a query packed one value after the other in one buffer of bytes: what an engine's cursor writes straight
// from its current row when the rows are read on one thread and used on another (a parallel print hands them to
// its workers), and what the other side unpacks into Variants. One format, written and read only here: each value
// is its kind in one byte (Variant::TTipo), then an integer or a double in 8 bytes, or a text's length in 4 bytes
// and its bytes (any bytes, NUL included); an empty or null value is its kind alone.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Variant.h"

// Appends values to the end of Bytes, which it borrows. Inline, and each value in one append (its text in a
// second): the engines run it for every value of every row.
class TEmpacotador {
public:
    explicit TEmpacotador(std::string& Bytes) : FBytes(Bytes) {}

    void Inteiro(std::int64_t Valor) { Escrever(Variant::TTipo::Inteiro, Valor); }
    void Real(double Valor) { Escrever(Variant::TTipo::Real, Valor); }
    // REQUIRES: Bytes is shorter than 4 GiB (an engine's text is at most 1 GiB).
    void Texto(std::string_view Bytes)
    {
        Escrever(Variant::TTipo::Texto, static_cast<std::uint32_t>(Bytes.size()));
        FBytes.append(Bytes);
    }
    void Nulo() { FBytes.push_back(static_cast<char>(Variant::TTipo::Nulo)); }
    // Any Variant, as its kind says.
    void Valor(const Variant& Origem);

private:
    // The kind's byte, then the bytes of Valor.
    template <typename T>
    void Escrever(Variant::TTipo Tipo, T Valor)
    {
        std::array<char, 1 + sizeof(T)> Bytes{};
        Bytes[0] = static_cast<char>(Tipo);
        std::memcpy(Bytes.data() + 1, &Valor, sizeof(T));
        FBytes.append(Bytes.data(), Bytes.size());
    }

    std::string& FBytes;
};

// A row of Variants, appended packed to Bytes.
void EmpacotarValores(const std::vector<Variant>& Valores, std::string& Bytes);

// The same four calls written over one Variant (a text over a text keeps its storage): an engine reads a value
// once, into either destination.
class TParaVariant {
public:
    explicit TParaVariant(Variant& Valor) : FValor(Valor) {}

    void Inteiro(std::int64_t Lido) { FValor = Variant(Lido); }
    void Real(double Lido) { FValor = Variant(Lido); }
    void Texto(std::string_view Lido) { FValor.AtribuirTexto(Lido); }
    void Nulo() { FValor = Variant::Nulo(); }

private:
    Variant& FValor;
};

// The values of one packed row (the bytes of that row only), written over Linha's, which keeps its storage: a text
// over a text reuses the text's. Linha ends up as long as the row has values.
void DesempacotarLinha(std::string_view Linha, std::vector<Variant>& Valores);

// The value of column Coluna of one packed row, written over Destino. REQUIRES: the row has that column.
void DesempacotarColuna(std::string_view Linha, int Coluna, Variant& Destino);
