// Number format settings and the conversions between numbers and texts of the runtime class library.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Exportacao.h"

// Process-wide number format settings, set by the host before a print request. Default: ',' and '.'.
struct TFormatoNumeros {
    char SeparadorDecimal = ',';
    char SeparadorMilhar = '.';
};
NHOST_API TFormatoNumeros FormatoNumeros();
NHOST_API void DefinirFormatoNumeros(TFormatoNumeros Formato);

NHOST_API std::string IntToStr(std::int64_t Valor);

// Upper-case hexadecimal with at least Digitos digits, zero-padded; a wider value keeps all its digits.
NHOST_API std::string IntToHex(std::uint64_t Valor, int Digitos);

// A whole decimal number with an optional sign that fits in 32 bits, after any leading blanks; anything else (a
// trailing blank included) gives Padrao.
NHOST_API std::int32_t StrToIntDef(const std::string& Texto, std::int32_t Padrao);

// General format: at most 15 significant digits, no thousands separator, no trailing zeros, the current decimal
// separator; an exponent ("1E20", "1E-5") when the value needs one: 15 digits or more before the separator, or a value
// below 0.0001. Not-a-number and the infinities give "NAN", "INF" and "-INF".
NHOST_API std::string FloatToStr(double Valor);

// Pattern formatting: '0' a digit always shown, '#' a digit shown when significant, '.' the place of the decimal
// separator, ',' anywhere before it asks for thousands separators; both written with the current settings.
// Other characters are copied as they stand ('.' and ',' after the first '.' are dropped). Rounded half away from
// zero to the pattern's decimals; '-' leads the text when the rounded value is below 0. The first integer place takes
// every digit wider than the pattern. An empty pattern gives FloatToStr; not-a-number and the infinities as there.
NHOST_API std::string FormatFloat(const std::string& Padrao, double Valor);

// A value rounded half away from zero to Casas decimals on its decimal form of 15 significant digits, so 12.345
// rounds to 12.35 as a person expects. Inteiros has no leading zeros ("" for a value below 1); Decimais has Casas digits.
// Casas below 0 counts as 0; not-a-number and the infinities raise Exception.
struct TDecimalArredondado {
    bool Negativo = false;  // false when the rounded value is 0
    std::string Inteiros;
    std::string Decimais;
};
NHOST_API TDecimalArredondado ArredondarDecimal(double Valor, int Casas);
