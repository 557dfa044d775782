// Variant: a value that is empty, null, an integer, a double or a text, with the few operations the receipt needs.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Exportacao.h"

class NHOST_API Variant {
public:
    enum class TTipo { Vazio, Nulo, Inteiro, Real, Texto };

    Variant() = default;  // empty: never written
    Variant(int Valor) : FValor(static_cast<std::int64_t>(Valor)) {}
    Variant(std::int64_t Valor) : FValor(Valor) {}
    Variant(double Valor) : FValor(Valor) {}
    Variant(std::string Valor) : FValor(std::move(Valor)) {}
    Variant(const char* Valor) : FValor(std::string(Valor)) {}
    static Variant Nulo()
    {
        Variant V;
        V.FValor = TNulo{};
        return V;
    }

    TTipo Tipo() const { return static_cast<TTipo>(FValor.index()); }
    bool EhVazio() const { return Tipo() == TTipo::Vazio; }
    bool EhNulo() const { return Tipo() == TTipo::Nulo; }

    // The held value of that kind; asking for another kind raises Exception.
    std::int64_t ComoInteiro() const;
    double ComoReal() const;
    const std::string& ComoTexto() const;
    // Makes the value that text. A value that already holds a text keeps its storage, so a row buffer read over
    // and over does not allocate for every text it holds; its bytes are copied over the old ones, which is cheaper
    // than a general replace. Only a view of the value's own text, which a resize could move, takes the replace.
    void AtribuirTexto(std::string_view Texto)
    {
        auto* Atual = std::get_if<std::string>(&FValor);
        if (Atual == nullptr) {
            FValor.emplace<std::string>(Texto);
        } else if (DentroDe(*Atual, Texto)) {
            Atual->assign(Texto);
        } else {
            Atual->resize(Texto.size());
            Texto.copy(Atual->data(), Texto.size());
        }
    }

    // Adds a double: an integer or a double plus a double gives a double; empty and null count as 0.
    // A text never takes part in an addition: it raises Exception.
    Variant& operator+=(double Parcela);
    friend Variant operator+(Variant V, double Parcela)
    {
        V += Parcela;
        return V;
    }

    // Compares with a number as numbers (the integer 0 and the double 0.0 both equal 0). Empty, null and text
    // are unordered with every number, so they are neither equal to, above nor below it.
    std::partial_ordering CompararComNumero(double Numero) const;

    // The value as a double: integers and doubles as they are, empty and null as 0, a text holding a number is
    // read with the current decimal separator; any other text raises Exception naming it.
    double ParaReal() const;

    // The plain text of the value: an integer in decimal, a double by FloatToStr, a text as it is, empty and null as "".
    std::string TextoSimples() const;

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    // Whether Parte views bytes of Texto's buffer. Compared through std::less, which orders any two pointers.
    static bool DentroDe(const std::string& Texto, std::string_view Parte)
    {
        const std::less<const char*> Antes;
        return !Antes(Parte.data(), Texto.data()) && Antes(Parte.data(), Texto.data() + Texto.capacity());
    }

    struct TVazio {
        friend bool operator==(TVazio, TVazio) = default;
    };
    struct TNulo {
        friend bool operator==(TNulo, TNulo) = default;
    };
    // The order of the alternatives follows TTipo.
    std::variant<TVazio, TNulo, std::int64_t, double, std::string> FValor;
};
