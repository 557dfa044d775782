#include "refhost/folha/Mascara.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Formatacao.h"
#include "platform/TObject.h"
#include "platform/Texto.h"

namespace {

enum class TTipoValor { Texto, Numero, Horas };
enum class TAlinhamento { Nenhum, Direita, Esquerda };

// A number picture split at its ',' once, when its mask is analysed, rather than for every value written under it.
struct TFiguraNumero {
    std::string Inteira;                 // before the ','
    std::optional<std::string> Decimal;  // after it, when there is one
    int Lugares = 0;                     // places of the integer part
    int Casas = 0;                       // places of the decimal part
};

struct TMascara {
    TTipoValor Tipo = TTipoValor::Texto;
    int Casas = 0;  // of TR, for a number without a picture
    std::string Figura;
    TFiguraNumero Numero;  // Figura read as a number picture
    std::size_t LarguraFigura = 0;
    TAlinhamento Alinhamento = TAlinhamento::Nenhum;
};

constexpr int MaximoCasas = 30;

[[noreturn]] void MascaraInvalida(const std::string& Mascara, const std::string& Motivo)
{
    throw Exception("Máscara inválida '" + Mascara + "': " + Motivo + ".");
}

// The tokens between ';' outside parentheses, so that a picture may hold a ';' of its own.
std::vector<std::string_view> SepararTokens(std::string_view Mascara)
{
    std::vector<std::string_view> Tokens;
    int Profundidade = 0;
    std::size_t Inicio = 0;
    for (std::size_t I = 0; I <= Mascara.size(); ++I) {
        if (I == Mascara.size() || (Mascara[I] == ';' && Profundidade == 0)) {
            const std::string_view Token = SemBrancosNasPontas(Mascara.substr(Inicio, I - Inicio));
            if (!Token.empty()) {
                Tokens.push_back(Token);
            }
            Inicio = I + 1;
        } else if (Mascara[I] == '(') {
            ++Profundidade;
        } else if (Mascara[I] == ')' && Profundidade > 0) {
            --Profundidade;
        }
    }
    return Tokens;
}

// A token NOME(argumentos): its name and what stands between the first '(' and the closing ')'.
struct TToken {
    std::string_view Nome;
    std::optional<std::string_view> Argumentos;
};

TToken LerToken(std::string_view Token)
{
    const std::size_t Abre = Token.find('(');
    if (Abre == std::string_view::npos || Token.back() != ')') {
        return {Token, std::nullopt};
    }
    return {SemBrancosNasPontas(Token.substr(0, Abre)), Token.substr(Abre + 1, Token.size() - Abre - 2)};
}

std::optional<int> LerNatural(std::string_view Texto)
{
    Texto = SemBrancosNasPontas(Texto);
    int Valor = 0;
    const auto [Fim, Erro] = std::from_chars(Texto.data(), Texto.data() + Texto.size(), Valor);
    if (Texto.empty() || Erro != std::errc() || Fim != Texto.data() + Texto.size() || Valor < 0) {
        return std::nullopt;
    }
    return Valor;
}

bool EhLugar(char C) { return C == '9' || C == 'Z'; }

// Characters, not bytes: a picture may hold literal text in UTF-8.
std::size_t Largura(std::string_view Texto)
{
    std::size_t Total = 0;
    for (const char C : Texto) {
        Total += (static_cast<unsigned char>(C) & 0xC0) != 0x80 ? 1 : 0;
    }
    return Total;
}

int ContarLugares(std::string_view Figura)
{
    int Lugares = 0;
    for (const char C : Figura) {
        Lugares += EhLugar(C) ? 1 : 0;
    }
    return Lugares;
}

TFiguraNumero AnalisarFiguraNumero(std::string_view Figura)
{
    TFiguraNumero Resultado;
    const std::size_t Virgula = Figura.find(',');
    Resultado.Inteira = std::string(Figura.substr(0, Virgula));
    Resultado.Lugares = ContarLugares(Resultado.Inteira);
    if (Virgula != std::string_view::npos) {
        Resultado.Decimal = std::string(Figura.substr(Virgula + 1));
        Resultado.Casas = ContarLugares(*Resultado.Decimal);
    }
    return Resultado;
}

TMascara AnalisarMascara(const std::string& Mascara)
{
    TMascara Resultado;
    for (const std::string_view Texto : SepararTokens(Mascara)) {
        const TToken Token = LerToken(Texto);
        if (IgualIgnorandoCaixa(Token.Nome, "TR") ||
            (!Token.Argumentos && IgualIgnorandoCaixa(Texto.substr(0, 3), "TR("))) {
            const std::string_view Argumentos = Token.Argumentos.value_or("");
            const std::size_t Virgula = Argumentos.find(',');
            const auto LarguraLida = LerNatural(Argumentos.substr(0, Virgula));
            // -1 stands for "not a number of decimals": an optional here trips a false g++ -O2 warning.
            const int Casas =
                Virgula == std::string_view::npos ? -1 : LerNatural(Argumentos.substr(Virgula + 1)).value_or(-1);
            if (!Token.Argumentos || !LarguraLida || Casas < 0 || Casas > MaximoCasas) {
                // Built left to right: a false g++ 12 -O3 warning (-Wrestrict) on a literal put before a temporary.
                MascaraInvalida(Mascara, std::string("'").append(Texto).append(
                                             "' não é TR(largura,casas), com casas de 0 a " + IntToStr(MaximoCasas)));
            }
            Resultado.Tipo = TTipoValor::Numero;
            Resultado.Casas = Casas;
        } else if (IgualIgnorandoCaixa(Texto, "THM")) {
            Resultado.Tipo = TTipoValor::Horas;
        } else if (IgualIgnorandoCaixa(Token.Nome, "MP") || IgualIgnorandoCaixa(Texto.substr(0, 3), "MP(")) {
            if (!Token.Argumentos) {
                MascaraInvalida(Mascara, "'" + std::string(Texto) + "' não é MP(figura)");
            }
            Resultado.Figura = std::string(*Token.Argumentos);
        } else if (IgualIgnorandoCaixa(Texto, "AR")) {
            Resultado.Alinhamento = TAlinhamento::Direita;
        } else if (IgualIgnorandoCaixa(Texto, "AL")) {
            Resultado.Alinhamento = TAlinhamento::Esquerda;
        }
        // Any other token concerns the host's other outputs and changes nothing in the text.
    }
    if (Resultado.Tipo == TTipoValor::Texto && !Resultado.Figura.empty()) {
        Resultado.Tipo = TTipoValor::Numero;
    }
    if (Resultado.Tipo == TTipoValor::Numero) {
        Resultado.Numero = AnalisarFiguraNumero(Resultado.Figura);
    }
    Resultado.LarguraFigura = Largura(Resultado.Figura);
    return Resultado;
}

double ValorNumerico(const Variant& Valor, const std::string& Mascara)
{
    if (Valor.Tipo() != Variant::TTipo::Texto) {
        return Valor.ParaReal();
    }
    const std::string_view Texto = SemBrancosNasPontas(Valor.ComoTexto());
    if (Texto.empty()) {
        return 0;
    }
    try {
        return Variant(std::string(Texto)).ParaReal();
    } catch (const Exception&) {
        // The platform's message cannot tell which mask wanted the number.
        throw Exception("O texto '" + Valor.ComoTexto() + "' não é um número para a máscara '" + Mascara + "'.");
    }
}

// The integer part of a number picture with places enough for Digitos digits: new places go before the first
// one, grouped like the picture's last group when it groups at all.
std::string AmpliarInteiros(std::string Figura, int Digitos)
{
    int Lugares = ContarLugares(Figura);
    if (Lugares >= Digitos) {
        return Figura;
    }
    const std::size_t Primeiro = Figura.find_first_of("9Z");
    const std::size_t Ponto = Figura.find('.');
    const bool Agrupa = Ponto != std::string::npos && Primeiro != std::string::npos;
    int Grupo = 0;          // places of the picture's last group
    int PrimeiroGrupo = 0;  // places of its first group, which the new places fill up first
    if (Agrupa) {
        for (std::size_t I = Figura.rfind('.') + 1; I < Figura.size(); ++I) {
            Grupo += EhLugar(Figura[I]) ? 1 : 0;
        }
        for (std::size_t I = Primeiro; I < Ponto; ++I) {
            PrimeiroGrupo += EhLugar(Figura[I]) ? 1 : 0;
        }
    }
    std::string Novos;
    for (; Lugares < Digitos; ++Lugares) {
        if (Agrupa && Grupo > 0 && PrimeiroGrupo == Grupo) {
            Novos.insert(Novos.begin(), '.');
            PrimeiroGrupo = 0;
        }
        Novos.insert(Novos.begin(), '9');
        ++PrimeiroGrupo;
    }
    Figura.insert(Primeiro == std::string::npos ? Figura.size() : Primeiro, Novos);
    return Figura;
}

std::string FiguraNumero(const TFiguraNumero& Figura, double Valor)
{
    const TDecimalArredondado Numero = ArredondarDecimal(Valor, Figura.Casas);
    const int Digitos = static_cast<int>(Numero.Inteiros.size());
    // Only a value with more digits than the picture has places needs a wider copy of it.
    const bool Ampliar = Digitos > Figura.Lugares;
    const std::string Ampliada = Ampliar ? AmpliarInteiros(Figura.Inteira, Digitos) : std::string();
    const std::string& Inteira = Ampliar ? Ampliada : Figura.Inteira;
    // Places of the integer part still to come, the current one included.
    int Lugar = std::max(Digitos, Figura.Lugares);

    const TFormatoNumeros Formato = FormatoNumeros();
    std::string Texto;
    bool Iniciado = false;
    const auto Iniciar = [&] {
        if (!Iniciado && Numero.Negativo) {
            Texto += '-';
        }
        Iniciado = true;
    };
    for (const char C : Inteira) {
        if (EhLugar(C)) {
            --Lugar;
            const bool Significativo = Lugar < Digitos;
            if (Iniciado || Significativo || C == 'Z') {
                Iniciar();
                Texto += Significativo ? Numero.Inteiros[static_cast<std::size_t>(Digitos - 1 - Lugar)] : '0';
            }
        } else if (C == '.') {
            if (Iniciado) {
                Texto += Formato.SeparadorMilhar;
            }
        } else {
            Texto += C;
        }
    }
    if (Figura.Decimal) {
        Iniciar();
        Texto += Formato.SeparadorDecimal;
        std::size_t Casa = 0;
        for (const char C : *Figura.Decimal) {
            if (EhLugar(C)) {
                Texto += Numero.Decimais[Casa++];
            } else {
                Texto += C == '.' ? Formato.SeparadorMilhar : C;
            }
        }
    }
    return Texto;
}

struct THorasMinutos {
    bool Negativo = false;
    std::string Horas;
    std::string Minutos;  // two digits
};

THorasMinutos HorasMinutos(double Horas)
{
    const TDecimalArredondado Total = ArredondarDecimal(Horas * 60, 0);
    if (Total.Inteiros.size() > 18) {
        throw Exception("O valor " + FloatToStr(Horas) + " é grande demais para ser escrito em horas.");
    }
    const std::uint64_t Minutos = Total.Inteiros.empty() ? 0 : std::stoull(Total.Inteiros);
    THorasMinutos Resultado;
    Resultado.Negativo = Total.Negativo;
    Resultado.Horas = std::to_string(Minutos / 60);
    Resultado.Minutos = std::to_string(Minutos % 60);
    if (Resultado.Minutos.size() < 2) {
        Resultado.Minutos.insert(0, 1, '0');
    }
    return Resultado;
}

std::string FiguraHoras(const std::string& Figura, double Valor)
{
    const THorasMinutos Tempo = HorasMinutos(Valor);
    std::size_t DigitosHoras = 0;
    for (const char C : Figura) {
        DigitosHoras += C == 'H' ? 1 : 0;
    }
    std::string Horas = Tempo.Horas;
    if (Horas.size() < DigitosHoras) {
        Horas.insert(0, DigitosHoras - Horas.size(), '0');
    }
    std::string Texto;
    bool Iniciado = false;
    bool HorasEscritas = false;
    bool MinutosEscritos = false;
    const auto Iniciar = [&] {
        if (!Iniciado && Tempo.Negativo) {
            Texto += '-';
        }
        Iniciado = true;
    };
    for (const char C : Figura) {
        if (C == 'H') {
            if (!HorasEscritas) {
                Iniciar();
                Texto += Horas;
                HorasEscritas = true;
            }
        } else if (C == 'N') {
            if (!MinutosEscritos) {
                Iniciar();
                Texto += Tempo.Minutos;
                MinutosEscritos = true;
            }
        } else {
            Texto += C;
        }
    }
    return Texto;
}

std::string NumeroSemFigura(double Valor, int Casas)
{
    const TDecimalArredondado Numero = ArredondarDecimal(Valor, Casas);
    std::string Texto = Numero.Negativo ? "-" : "";
    Texto += Numero.Inteiros.empty() ? "0" : Numero.Inteiros;
    if (Casas > 0) {
        Texto += FormatoNumeros().SeparadorDecimal;
        Texto += Numero.Decimais;
    }
    return Texto;
}

std::string HorasSemFigura(double Valor)
{
    const THorasMinutos Tempo = HorasMinutos(Valor);
    return (Tempo.Negativo ? "-" : "") + Tempo.Horas + ":" + Tempo.Minutos;
}

std::string Alinhar(std::string Texto, std::size_t LarguraFigura, TAlinhamento Alinhamento)
{
    const std::size_t Atual = Largura(Texto);
    if (Alinhamento == TAlinhamento::Nenhum || Atual >= LarguraFigura) {
        return Texto;
    }
    if (Alinhamento == TAlinhamento::Direita) {
        Texto.insert(0, LarguraFigura - Atual, ' ');
    } else {
        Texto.append(LarguraFigura - Atual, ' ');
    }
    return Texto;
}

// A run writes every field of every receipt under one of a few masks, so the last ones analysed are kept, the most
// recent first. A mask that fails to analyse is not kept and fails again the next time.
const TMascara& MascaraAnalisada(const std::string& Mascara)
{
    constexpr std::size_t Guardadas = 8;
    thread_local std::vector<std::pair<std::string, TMascara>> Recentes;
    for (std::size_t I = 0; I < Recentes.size(); ++I) {
        if (Recentes[I].first == Mascara) {
            if (I != 0) {
                std::swap(Recentes[I], Recentes[0]);
            }
            return Recentes[0].second;
        }
    }
    TMascara Nova = AnalisarMascara(Mascara);
    if (Recentes.size() == Guardadas) {
        Recentes.pop_back();
    }
    Recentes.emplace(Recentes.begin(), Mascara, std::move(Nova));
    return Recentes[0].second;
}

}  // namespace

std::string FormatarMascara(const std::string& Mascara, const Variant& Valor)
{
    const TMascara& M = MascaraAnalisada(Mascara);
    std::string Texto;
    switch (M.Tipo) {
    case TTipoValor::Texto: return Valor.TextoSimples();
    case TTipoValor::Numero: {
        const double Numero = ValorNumerico(Valor, Mascara);
        Texto = M.Figura.empty() ? NumeroSemFigura(Numero, M.Casas) : FiguraNumero(M.Numero, Numero);
        break;
    }
    case TTipoValor::Horas: {
        const double Horas = ValorNumerico(Valor, Mascara);
        Texto = M.Figura.empty() ? HorasSemFigura(Horas) : FiguraHoras(M.Figura, Horas);
        break;
    }
    }
    return Alinhar(std::move(Texto), M.LarguraFigura, M.Alinhamento);
}
