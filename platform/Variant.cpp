/*
 * Implements the reading, adding and comparing of a value whose kind is known only at run time.
 * The Como functions are strict and raise on another kind, while ParaReal and TextoSimples
 * convert. Each operation branches on Tipo(), so a new kind needs a decision in every switch here
 * as well as in the order of the alternatives.
 */
#include "platform/Variant.h"

#include <cmath>

#include "platform/Conversoes.h"
#include "platform/Formatacao.h"
#include "platform/TObject.h"

namespace {

const char* NomeTipo(Variant::TTipo Tipo)
{
    switch (Tipo) {
    case Variant::TTipo::Vazio: return "vazio";
    case Variant::TTipo::Nulo: return "nulo";
    case Variant::TTipo::Inteiro: return "inteiro";
    case Variant::TTipo::Real: return "real";
    case Variant::TTipo::Texto: return "texto";
    }
    return "desconhecido";
}

// Being noreturn, it lets the strict readers end in this call without returning a value.
[[noreturn]] void TipoErrado(Variant::TTipo Tem, const char* Pedido)
{
    throw Exception(std::string("O valor é do tipo ") + NomeTipo(Tem) + ", não " + Pedido + ".");
}

// An integer against a double without passing the integer through a double, which would blur values above 2^53.
std::partial_ordering CompararInteiroComReal(std::int64_t Inteiro, double Numero)
{
    if (std::isnan(Numero)) {
        return std::partial_ordering::unordered;
    }
    // 2^63 is exact as a double; every double at or above it, or below -2^63, lies outside the integers.
    constexpr double Limite = 9223372036854775808.0;
    // Both limits are tested before the cast below, which is undefined for a double outside the
    // 64-bit range.
    if (Numero >= Limite) {
        return std::partial_ordering::less;
    }
    if (Numero < -Limite) {
        return std::partial_ordering::greater;
    }
    const double Parte = std::trunc(Numero);
    const auto ParteInteira = static_cast<std::int64_t>(Parte);
    // Different whole parts settle the order: 4 against 3.5 compares 4 with 3 and is greater.
    if (Inteiro != ParteInteira) {
        return Inteiro <=> ParteInteira;
    }
    // With equal whole parts the fraction decides: 3 against 3.5 compares 0.0 with 0.5 and is
    // less, while -3 against -3.5 compares 0.0 with -0.5 and is greater.
    return 0.0 <=> (Numero - Parte);
}

}  // namespace

std::int64_t Variant::ComoInteiro() const
{
    if (const auto* Valor = std::get_if<std::int64_t>(&FValor)) {
        return *Valor;
    }
    TipoErrado(Tipo(), "inteiro");
}

double Variant::ComoReal() const
{
    // An integer is not converted here, it raises; ParaReal is the reader that accepts both.
    if (const auto* Valor = std::get_if<double>(&FValor)) {
        return *Valor;
    }
    TipoErrado(Tipo(), "real");
}

const std::string& Variant::ComoTexto() const
{
    if (const auto* Valor = std::get_if<std::string>(&FValor)) {
        return *Valor;
    }
    TipoErrado(Tipo(), "texto");
}

Variant& Variant::operator+=(double Parcela)
{
    switch (Tipo()) {
    case TTipo::Vazio:
    case TTipo::Nulo: FValor = Parcela; break;
    // The value turns from integer into double for good, so one above 2^53 may lose its last
    // digits.
    case TTipo::Inteiro: FValor = static_cast<double>(std::get<std::int64_t>(FValor)) + Parcela; break;
    case TTipo::Real: FValor = std::get<double>(FValor) + Parcela; break;
    case TTipo::Texto:
        throw Exception("Não é possível somar um número ao texto '" + std::get<std::string>(FValor) + "'.");
    }
    return *this;
}

std::partial_ordering Variant::CompararComNumero(double Numero) const
{
    switch (Tipo()) {
    case TTipo::Inteiro: return CompararInteiroComReal(std::get<std::int64_t>(FValor), Numero);
    // A NaN on either side gives unordered.
    case TTipo::Real: return std::get<double>(FValor) <=> Numero;
    case TTipo::Vazio:
    case TTipo::Nulo:
    case TTipo::Texto: break;
    }
    return std::partial_ordering::unordered;
}

double Variant::ParaReal() const
{
    switch (Tipo()) {
    case TTipo::Vazio:
    case TTipo::Nulo: return 0;
    case TTipo::Inteiro: return static_cast<double>(std::get<std::int64_t>(FValor));
    case TTipo::Real: return std::get<double>(FValor);
    case TTipo::Texto: break;
    }
    // Only a text gets this far; an empty or unreadable one is left to TextoParaReal, and no
    // result from it raises.
    const std::string& Texto = std::get<std::string>(FValor);
    if (const auto Valor = TextoParaReal(Texto)) {
        return *Valor;
    }
    throw Exception("O texto '" + Texto + "' não é um número válido.");
}

std::string Variant::TextoSimples() const
{
    switch (Tipo()) {
    case TTipo::Vazio:
    case TTipo::Nulo: return "";
    case TTipo::Inteiro: return IntToStr(std::get<std::int64_t>(FValor));
    case TTipo::Real: return FloatToStr(std::get<double>(FValor));
    case TTipo::Texto: break;
    }
    return std::get<std::string>(FValor);
}
