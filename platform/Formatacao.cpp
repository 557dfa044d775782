#include "platform/Formatacao.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/Conversoes.h"
#include "platform/TObject.h"

namespace {

// The process-wide number format settings, set by the host.
TFormatoNumeros GFormatoNumeros;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

bool EhDigito(char C) { return C >= '0' && C <= '9'; }

// A finite nonzero value as its 15 significant digits and the power of ten of the first one: 12.345 gives
// "123450000000000" and 1. Reading the digits printed by %.14e is what makes 12.345 round like a person would.
struct TDigitos15 {
    std::string Digitos;
    int Expoente = 0;
};

TDigitos15 Digitos15(double Valor)
{
    // The same digits as printf's %.14e, at a fraction of its cost: every amount of a receipt passes through here.
    // The shortest form that reads back as the value, when it has 15 digits or fewer, is what %.14e rounds to:
    // a normal double lies within half an ulp of it, and 15-digit steps are more than four ulps wide. Otherwise
    // (and for subnormals, whose ulp is wider) the digits are rounded to 15 places outright.
    std::array<char, 40> Buffer{};
    char* const Inicio = Buffer.data();
    char* const Limite = Inicio + Buffer.size();
    const double Absoluto = std::fabs(Valor);
    auto Fim = std::to_chars(Inicio, Limite, Absoluto, std::chars_format::scientific);
    const std::string_view Curto(Inicio, static_cast<std::size_t>(Fim.ptr - Inicio));
    if (Absoluto < std::numeric_limits<double>::min() || Curto.find('e') > 16) {
        Fim = std::to_chars(Inicio, Limite, Absoluto, std::chars_format::scientific, 14);
    }
    const std::string_view Texto(Inicio, static_cast<std::size_t>(Fim.ptr - Inicio));
    TDigitos15 Resultado;
    std::size_t Pos = 0;
    for (; Texto[Pos] != 'e'; ++Pos) {
        if (EhDigito(Texto[Pos])) {
            Resultado.Digitos.push_back(Texto[Pos]);
        }
    }
    Resultado.Digitos.resize(15, '0');
    // The exponent always has its sign and at least two digits.
    const bool ExpoenteNegativo = Texto[Pos + 1] == '-';
    for (Pos += 2; Pos < Texto.size(); ++Pos) {
        Resultado.Expoente = Resultado.Expoente * 10 + (Texto[Pos] - '0');
    }
    if (ExpoenteNegativo) {
        Resultado.Expoente = -Resultado.Expoente;
    }
    return Resultado;
}

// Texts of the values that have no digits, as the general format writes them.
std::string TextoNaoFinito(double Valor)
{
    if (std::isnan(Valor)) {
        return "NAN";
    }
    return Valor < 0 ? "-INF" : "INF";
}

// Adds one to a string of decimal digits.
void Incrementar(std::string& Digitos)
{
    for (auto It = Digitos.rbegin(); It != Digitos.rend(); ++It) {
        if (*It != '9') {
            ++*It;
            return;
        }
        *It = '0';
    }
    Digitos.insert(Digitos.begin(), '1');
}

// What a number pattern asks for: its placeholders on each side of the decimal point and whether it groups.
struct TPadraoNumero {
    int LugaresInteiros = 0;  // '0' and '#' before the point
    int MinimoInteiros = 0;   // from the first '0' before the point on, every place shows a digit
    int LugaresDecimais = 0;  // '0' and '#' after the point
    int MinimoDecimais = 0;   // up to the last '0' after the point, every place shows a digit
    bool AgruparMilhares = false;
    std::size_t PosicaoPonto = std::string::npos;
};

TPadraoNumero AnalisarPadrao(std::string_view Padrao)
{
    TPadraoNumero P;
    P.PosicaoPonto = Padrao.find('.');
    const std::string_view Inteira = Padrao.substr(0, P.PosicaoPonto);
    for (const char C : Inteira) {
        if (C == '0' || C == '#') {
            ++P.LugaresInteiros;
            if (C == '0' && P.MinimoInteiros == 0) {
                P.MinimoInteiros = 1;
            } else if (P.MinimoInteiros > 0) {
                ++P.MinimoInteiros;
            }
        } else if (C == ',') {
            P.AgruparMilhares = true;
        }
    }
    if (P.PosicaoPonto != std::string::npos) {
        for (const char C : Padrao.substr(P.PosicaoPonto + 1)) {
            if (C == '0' || C == '#') {
                ++P.LugaresDecimais;
                if (C == '0') {
                    P.MinimoDecimais = P.LugaresDecimais;
                }
            }
        }
    }
    return P;
}

}  // namespace

TFormatoNumeros FormatoNumeros() { return GFormatoNumeros; }

void DefinirFormatoNumeros(TFormatoNumeros Formato) { GFormatoNumeros = Formato; }

std::string IntToStr(std::int64_t Valor) { return std::to_string(Valor); }

std::string IntToHex(std::uint64_t Valor, int Digitos)
{
    static constexpr std::string_view Hexa = "0123456789ABCDEF";
    std::string Texto;
    do {
        Texto.push_back(Hexa[Valor % 16]);
        Valor /= 16;
    } while (Valor != 0);
    if (static_cast<int>(Texto.size()) < Digitos) {
        Texto.append(static_cast<std::size_t>(Digitos) - Texto.size(), '0');
    }
    std::reverse(Texto.begin(), Texto.end());
    return Texto;
}

std::int32_t StrToIntDef(const std::string& Texto, std::int32_t Padrao)
{
    // Leading blanks are skipped, as the class library's conversion does; trailing ones are not.
    const std::size_t Inicio = std::min(Texto.find_first_not_of(' '), Texto.size());
    return TextoParaInteiro32(std::string_view(Texto).substr(Inicio)).value_or(Padrao);
}

std::string FloatToStr(double Valor)
{
    if (!std::isfinite(Valor)) {
        return TextoNaoFinito(Valor);
    }
    if (Valor == 0) {
        return "0";
    }
    TDigitos15 D = Digitos15(Valor);
    D.Digitos.erase(D.Digitos.find_last_not_of('0') + 1);
    const char Separador = GFormatoNumeros.SeparadorDecimal;
    std::string Texto = Valor < 0 ? "-" : "";
    // Fixed notation while the digits fit in 15 places before the separator and the value is not below 0.0001.
    if (D.Expoente >= 15 || D.Expoente < -4) {
        Texto += D.Digitos[0];
        if (D.Digitos.size() > 1) {
            Texto += Separador;
            Texto.append(D.Digitos, 1);
        }
        Texto += 'E';
        Texto += std::to_string(D.Expoente);
    } else if (D.Expoente < 0) {
        Texto += '0';
        Texto += Separador;
        Texto.append(static_cast<std::size_t>(-D.Expoente - 1), '0');
        Texto += D.Digitos;
    } else {
        const std::size_t Inteiros = static_cast<std::size_t>(D.Expoente) + 1;
        if (D.Digitos.size() <= Inteiros) {
            Texto += D.Digitos;
            Texto.append(Inteiros - D.Digitos.size(), '0');
        } else {
            Texto.append(D.Digitos, 0, Inteiros);
            Texto += Separador;
            Texto.append(D.Digitos, Inteiros);
        }
    }
    return Texto;
}

TDecimalArredondado ArredondarDecimal(double Valor, int Casas)
{
    if (!std::isfinite(Valor)) {
        throw Exception("Não é possível arredondar o valor " + TextoNaoFinito(Valor) + ".");
    }
    Casas = std::max(Casas, 0);
    // The value as the digit string Escalado times 10^-Casas, cut at the last kept digit and then rounded.
    std::string Escalado;
    if (Valor != 0) {
        const TDigitos15 D = Digitos15(Valor);
        const long long Mantidos = static_cast<long long>(D.Expoente) + Casas + 1;
        if (Mantidos >= 15) {
            Escalado = D.Digitos;
            Escalado.append(static_cast<std::size_t>(Mantidos - 15), '0');
        } else if (Mantidos >= 0) {
            Escalado = D.Digitos.substr(0, static_cast<std::size_t>(Mantidos));
            if (D.Digitos[static_cast<std::size_t>(Mantidos)] >= '5') {
                Incrementar(Escalado);
            }
        }
    }
    if (Escalado.size() < static_cast<std::size_t>(Casas)) {
        Escalado.insert(0, static_cast<std::size_t>(Casas) - Escalado.size(), '0');
    }
    TDecimalArredondado Resultado;
    const std::size_t Corte = Escalado.size() - static_cast<std::size_t>(Casas);
    Resultado.Decimais = Escalado.substr(Corte);
    Resultado.Inteiros = Escalado.substr(0, Corte);
    Resultado.Inteiros.erase(0, std::min(Resultado.Inteiros.find_first_not_of('0'), Resultado.Inteiros.size()));
    const bool Zero = Escalado.find_first_not_of('0') == std::string::npos;
    Resultado.Negativo = Valor < 0 && !Zero;
    return Resultado;
}

std::string FormatFloat(const std::string& Padrao, double Valor)
{
    // An empty pattern leaves nothing to follow; the general format is the natural answer.
    if (Padrao.empty()) {
        return FloatToStr(Valor);
    }
    if (!std::isfinite(Valor)) {
        return TextoNaoFinito(Valor);
    }
    const TPadraoNumero P = AnalisarPadrao(Padrao);
    const TDecimalArredondado Arredondado = ArredondarDecimal(Valor, P.LugaresDecimais);

    std::string Inteiros = Arredondado.Inteiros;
    if (static_cast<int>(Inteiros.size()) < P.MinimoInteiros) {
        Inteiros.insert(0, static_cast<std::size_t>(P.MinimoInteiros) - Inteiros.size(), '0');
    }
    std::string Decimais = Arredondado.Decimais;
    while (static_cast<int>(Decimais.size()) > P.MinimoDecimais && Decimais.back() == '0') {
        Decimais.pop_back();
    }

    const TFormatoNumeros Formato = GFormatoNumeros;
    const int TotalInteiros = static_cast<int>(Inteiros.size());
    std::string Texto = Arredondado.Negativo ? "-" : "";
    // Writes the integer digits from the Primeiro-th (counted from the right, 0 the units) down to the Ultimo-th.
    auto EscreverInteiros = [&](int Primeiro, int Ultimo) {
        for (int R = Primeiro; R >= Ultimo; --R) {
            if (R >= TotalInteiros) {
                continue;
            }
            Texto += Inteiros[static_cast<std::size_t>(TotalInteiros - 1 - R)];
            if (P.AgruparMilhares && R > 0 && R % 3 == 0) {
                Texto += Formato.SeparadorMilhar;
            }
        }
    };

    int Lugar = 0;            // integer placeholders met so far
    std::size_t Decimal = 0;  // decimal placeholders met so far
    for (std::size_t I = 0; I < Padrao.size(); ++I) {
        const char C = Padrao[I];
        const bool AntesDoPonto = P.PosicaoPonto == std::string::npos || I < P.PosicaoPonto;
        if (AntesDoPonto) {
            if (C == '0' || C == '#') {
                const int R = P.LugaresInteiros - 1 - Lugar;
                // The first place takes every digit wider than the pattern, so a big value is never cut.
                EscreverInteiros(Lugar == 0 ? std::max(TotalInteiros - 1, R) : R, R);
                ++Lugar;
            } else if (C != ',') {
                Texto += C;
            }
        } else if (I == P.PosicaoPonto) {
            if (P.LugaresInteiros == 0) {
                EscreverInteiros(TotalInteiros - 1, 0);
            }
            if (!Decimais.empty()) {
                Texto += Formato.SeparadorDecimal;
            }
        } else if (C == '0' || C == '#') {
            if (Decimal < Decimais.size()) {
                Texto += Decimais[Decimal];
            }
            ++Decimal;
        } else if (C != ',' && C != '.') {
            Texto += C;
        }
    }
    if (P.LugaresInteiros == 0 && P.PosicaoPonto == std::string::npos) {
        EscreverInteiros(TotalInteiros - 1, 0);
    }
    return Texto;
}

std::optional<std::int32_t> TextoParaInteiro32(std::string_view Texto)
{
    std::size_t Pos = 0;
    bool Negativo = false;
    if (!Texto.empty() && (Texto[0] == '+' || Texto[0] == '-')) {
        Negativo = Texto[0] == '-';
        Pos = 1;
    }
    if (Pos == Texto.size()) {
        return std::nullopt;
    }
    std::int64_t Valor = 0;
    for (; Pos < Texto.size(); ++Pos) {
        if (!EhDigito(Texto[Pos])) {
            return std::nullopt;
        }
        Valor = Valor * 10 + (Texto[Pos] - '0');
        if (Valor > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            return std::nullopt;
        }
    }
    if (Negativo) {
        Valor = -Valor;
    }
    if (Valor > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(Valor);
}

std::optional<double> TextoParaReal(std::string_view Texto)
{
    const char Separador = GFormatoNumeros.SeparadorDecimal;
    // Checked by hand and then handed to from_chars in its own spelling, which knows no locale.
    std::string Normalizado;
    std::size_t Pos = 0;
    auto LerDigitos = [&] {
        const std::size_t Inicio = Pos;
        while (Pos < Texto.size() && EhDigito(Texto[Pos])) {
            Normalizado += Texto[Pos++];
        }
        return Pos - Inicio;
    };
    bool Negativo = false;
    if (Pos < Texto.size() && (Texto[Pos] == '+' || Texto[Pos] == '-')) {
        Negativo = Texto[Pos++] == '-';
    }
    std::size_t Digitos = LerDigitos();
    if (Pos < Texto.size() && Texto[Pos] == Separador) {
        ++Pos;
        Normalizado += '.';
        Digitos += LerDigitos();
    }
    if (Digitos == 0) {
        return std::nullopt;
    }
    if (Pos < Texto.size() && (Texto[Pos] == 'e' || Texto[Pos] == 'E')) {
        ++Pos;
        Normalizado += 'e';
        if (Pos < Texto.size() && (Texto[Pos] == '+' || Texto[Pos] == '-')) {
            Normalizado += Texto[Pos++];
        }
        if (LerDigitos() == 0) {
            return std::nullopt;
        }
    }
    if (Pos != Texto.size()) {
        return std::nullopt;
    }
    double Valor = 0;
    const auto [Fim, Erro] = std::from_chars(Normalizado.data(), Normalizado.data() + Normalizado.size(), Valor);
    if (Erro != std::errc() || Fim != Normalizado.data() + Normalizado.size()) {
        return std::nullopt;
    }
    return Negativo ? -Valor : Valor;
}

std::optional<std::int32_t> RealParaInteiro32(double Valor)
{
    if (!(Valor >= std::numeric_limits<std::int32_t>::min() && Valor <= std::numeric_limits<std::int32_t>::max()) ||
        Valor != std::trunc(Valor)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(Valor);
}
