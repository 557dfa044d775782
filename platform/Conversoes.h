// Text-to-number readings shared inside nhost; not part of its exported interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A whole decimal number with an optional sign that fits in 32 bits; nothing else, blanks included.
std::optional<std::int32_t> TextoParaInteiro32(std::string_view Texto);

// A decimal number with an optional sign, the current decimal separator and an optional exponent ("1,5E3").
// No blanks and no thousands separators, so a text is never half read.
std::optional<double> TextoParaReal(std::string_view Texto);

// A double that is whole and within 32 bits.
std::optional<std::int32_t> RealParaInteiro32(double Valor);
