// Fuzz target of the receipt: the input becomes a main query (columns present, missing or of the wrong kind, nulls,
// runs of contract keys, field numbers, event and structure codes, amounts, references, dates), the report's
// parameters and the host's answers, and one print request runs on the scripted host. After every run the target
// checks what must always hold; a well-typed run must also agree with the independent model. Any breach aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Formatacao.h"
#include "platform/TDateTime.h"
#include "platform/Texto.h"
#include "plugin/nrwBaseDllReg.h"
#include "recibo/zefoORReciboRescisao.h"
#include "tests/modelo/ModeloRecibo.h"
#include "tests/suporte/HostRoteirizado.h"

namespace {

// The input being run, described when a check fails, so that the report shows what the plug-in was given.
std::string DescricaoDoCaso;

// Needs DescricaoDoCaso, which PrepararHost fills before the plug-in runs, so the report carries
// the whole case. The text goes out with fwrite and its size because fuzzed strings may hold NUL
// bytes, at which a %s would stop. It ends in abort, so callers may rely on nothing after it being
// run.
[[noreturn]] void Violacao(const std::string& Texto)
{
    const std::string Relato = DescricaoDoCaso + "\nviolação: " + Texto + "\n";
    std::fwrite(Relato.data(), 1, Relato.size(), stderr);
    std::abort();
}

// How one column of the main query reaches the plug-in.
enum class TPlanoColuna { Normal, Ausente, OutroTipo };

// How the host answers "Dependente02".
enum class TFormaDependente { DuasColunas, Vazia, UmaColuna, SegundaNula, SegundaInteira, DuasLinhas };

// How the host answers the pension lookup of one contract.
enum class TFormaPensao { Nula, Vazia, Zero, Negativa, Positiva, Inteira, Minima, NaoNumero };

constexpr int QuantidadeColunas = 14;
// Must stay equal to the position of DiasSaldoSalario in ColunasPrincipais() and to the bit tested
// by Nulo(3). This column gets its own treatment because it may be absent or unreadable while the
// case still counts as well typed.
constexpr int ColunaDiasSaldo = 3;

// One decoded input. Entrada is what the model computes from; most of the other fields say how the
// same facts are distorted or delivered by the host. Wherever both sides hold the same fact,
// Decodificar has to write both, or the comparison reports a difference that the plug-in did not
// cause.
struct TCaso {
    modelo::TEntradaModelo Entrada;
    std::array<TPlanoColuna, QuantidadeColunas> Planos{};
    // Read only where the plan of that column is OutroTipo. The drawn type may happen to be the
    // column's own, and the case still counts as badly typed.
    std::array<TTipoCampo, QuantidadeColunas> TiposTrocados{};
    std::array<int, QuantidadeColunas> GrafiaNomes{};  // 0 as written, 1 lower case, 2 upper case
    int Rotacao = 0;                                   // the columns start at this one
    bool ColunaExtra = false;
    bool DiasSaldoEmTexto = false;
    std::vector<std::string> TextosDiasSaldo;  // per row, when DiasSaldoEmTexto
    std::vector<bool> DiasSaldoNulo;
    std::vector<std::int64_t> InteirosForaDe32;  // per row: 0, or a value for CodigoFuncContr beyond 32 bits
    TFormaDependente Dependente = TFormaDependente::DuasColunas;
    // The number behind a mother's name in the SegundaInteira form. Entrada.NomesMae holds the
    // same number as decimal text under the same key, so an entry here without one there would go
    // unanswered.
    std::map<modelo::TContrato, std::int32_t> SegundasInteiras;
    // The answers as the host gives them, null and empty ones included. Entrada.Pensoes keeps only
    // the numeric ones, as doubles.
    std::map<modelo::TContrato, Variant> Pensoes;
    bool ViaImprimirComClasse = false;
    // Position of the host call that is to fail, counted from 1; 0 means that no failure is
    // injected.
    int FalharNaChamada = 0;
    bool BemTipado = true;  // the model knows the answer
};

// The smallest 32-bit value is written as -2147483647 - 1 because 2147483648 does not fit an int,
// and the minus sign would only be applied to it afterwards.
const std::vector<std::int32_t> EmpresasComuns = {1, 2, 7, 0, -1, 2147483647, -2147483647 - 1};
// The list is short so that the same contract key often comes back later in the rows, after other
// keys, and not only in one unbroken run.
const std::vector<std::int32_t> ContratosComuns = {1, 2, 1501, 3};
const std::vector<std::string> Complementares = {"", "S", "s", " S", "S "};
// Holds 29 to 45 and 47 to 53, the neighbours 28, 46 and 54 that fall just outside those two runs,
// and a few values far from them.
const std::vector<std::int32_t> CamposComuns = {29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,  44,
                                                45, 47, 48, 49, 50, 51, 52, 53, 0,  1,  46, 28, 54, -1, -32, 2};
const std::vector<std::int32_t> EventosComuns = {5020, 5021, 5022, 5023, 150, 100, 5019, 5024, 0, -5020};
const std::vector<std::string> CodigosEstrut = {"05.15.01.01",   "05.15.07.01",  "04.05.01.01",  "04.05.07.01",
                                                "05.12.01.01",   "05.12.07.01",  "04.01.01.01",  "04.01.07.01",
                                                "04.02.01.01",   "04.02.07.01",  "05.13.01.01",  "05.13.07.01",
                                                "05.12",         "05.13.01.01 ", " 04.01.01.01", "05.15.01.1",
                                                "05.15.01.01\n", "04.05.07.0l",  "01.01.01.01",  ""};

// Opcoes must not be empty: size() - 1 would wrap round to a huge index. The result refers into
// the list itself, so the list has to outlive its use; the callers pass static or namespace-level
// vectors.
template <typename T>
const T& Escolher(FuzzedDataProvider& Fonte, const std::vector<T>& Opcoes)
{
    // Once the input bytes are used up the provider returns the lower bound, so an exhausted input
    // picks the first option.
    return Opcoes[Fonte.ConsumeIntegralInRange<std::size_t>(0, Opcoes.size() - 1)];
}

// A short text without digits, with at most one digit added: junk for numeric parameters that can never ask
// for thousands of copies.
std::string TextoSemNumero(FuzzedDataProvider& Fonte)
{
    // Digits of the random text become 'x', so that the single digit added below is the only one.
    // "a7b" turns into "axb", and adding a 3 at position 1 gives "a3xb".
    std::string Texto = Fonte.ConsumeRandomLengthString(6);
    for (char& Caractere : Texto) {
        if (Caractere >= '0' && Caractere <= '9') {
            Caractere = 'x';
        }
    }
    // The position may equal the size, which appends the digit and also covers an empty text. With
    // one digit from 0 to 4, the largest number the text can spell is 4.
    if (Fonte.ConsumeBool()) {
        Texto.insert(
            Texto.begin() + static_cast<std::ptrdiff_t>(Fonte.ConsumeIntegralInRange<std::size_t>(0, Texto.size())),
            static_cast<char>('0' + Fonte.ConsumeIntegralInRange(0, 4)));
    }
    return Texto;
}

// Mixes plain amounts with values that strain rounding and formatting. Cases 6 and 7 both fall to
// the default, so a quarter of the choices are ordinary amounts from 0.01 to 10000.00, while case
// 1 gives cents between -1000.00 and 1000.00.
double Quantia(FuzzedDataProvider& Fonte, bool& Estranho)
{
    switch (Fonte.ConsumeIntegralInRange(0, 7)) {
    case 0: return 0;
    case 1: return Fonte.ConsumeIntegralInRange(-100000, 100000) / 100.0;
    case 2: return Fonte.ConsumeIntegralInRange(-50, 50);
    case 3: {
        // 0.005, 0.015 and 12.345 sit at half a cent, where binary storage decides the rounding;
        // 5e-324 is the smallest positive double, and 1e300 prints with about three hundred digits
        // in fixed notation.
        static const std::vector<double> Especiais = {-0.0,   0.005,        0.015, 12.345, 1e-9,
                                                      5e-324, 99999999.995, 1e15,  1e300,  -1e300};
        return Escolher(Fonte, Especiais);
    }
    case 4: {
        static const std::vector<double> NaoFinitos = {std::numeric_limits<double>::quiet_NaN(),
                                                       std::numeric_limits<double>::infinity(),
                                                       -std::numeric_limits<double>::infinity()};
        Estranho = true;  // still well typed: both sides must treat them alike
        return Escolher(Fonte, NaoFinitos);
    }
    case 5: return Fonte.ConsumeFloatingPoint<double>();
    default: return Fonte.ConsumeIntegralInRange(1, 1000000) / 100.0;
    }
}

// A coin toss between the expected range and the full 32 bits, so callers must not take Minimo and
// Maximo as limits of the result.
std::int32_t InteiroPequeno(FuzzedDataProvider& Fonte, int Minimo, int Maximo)
{
    return Fonte.ConsumeBool() ? Fonte.ConsumeIntegralInRange(Minimo, Maximo) : Fonte.ConsumeIntegral<std::int32_t>();
}

// The order of the Consume calls is the input format: moving, adding or removing one changes what
// previously collected inputs decode to. BemTipado starts true and is cleared as soon as something
// is drawn that the model cannot express, and the closing loop does the same for the column plans.
TCaso Decodificar(FuzzedDataProvider& Fonte)
{
    TCaso Caso;
    modelo::TEntradaModelo& Entrada = Caso.Entrada;

    // The columns: most inputs keep them all, named in any letter case and in any order.
    const bool MexerNasColunas = Fonte.ConsumeIntegralInRange(0, 7) == 0;
    for (int I = 0; I < QuantidadeColunas; ++I) {
        Caso.GrafiaNomes[static_cast<std::size_t>(I)] = Fonte.ConsumeIntegralInRange(0, 2);
        if (MexerNasColunas) {
            // Plans 0 and 3 both mean Normal, so even an input that touches the columns keeps
            // about half of them as they are.
            const int Plano = Fonte.ConsumeIntegralInRange(0, 3);
            Caso.Planos[static_cast<std::size_t>(I)] = Plano == 1   ? TPlanoColuna::Ausente
                                                       : Plano == 2 ? TPlanoColuna::OutroTipo
                                                                    : TPlanoColuna::Normal;
            // The range 0 to 3 has to cover the enumerators of TTipoCampo exactly, since the cast
            // does not check it. Descrever names the same four.
            Caso.TiposTrocados[static_cast<std::size_t>(I)] =
                static_cast<TTipoCampo>(Fonte.ConsumeIntegralInRange(0, 3));
        }
    }
    Caso.Rotacao = Fonte.ConsumeIntegralInRange(0, QuantidadeColunas - 1);
    Caso.ColunaExtra = Fonte.ConsumeBool();
    // Mode 1 removes the column whatever plan was drawn above, mode 2 delivers it as text, and 0
    // and 3 leave it alone.
    const int ModoDiasSaldo = Fonte.ConsumeIntegralInRange(0, 3);
    if (ModoDiasSaldo == 1) {
        Caso.Planos[ColunaDiasSaldo] = TPlanoColuna::Ausente;
    }
    // Text mode needs a Normal plan: a missing column has no values to turn into text, and a
    // retyped one is already handled by ConverterPara.
    Caso.DiasSaldoEmTexto = ModoDiasSaldo == 2 && Caso.Planos[ColunaDiasSaldo] == TPlanoColuna::Normal;
    const bool ComNulos = Fonte.ConsumeBool();
    const bool ComInteirosLongos = Fonte.ConsumeIntegralInRange(0, 15) == 0;
    const bool ComDatasEstranhas = Fonte.ConsumeIntegralInRange(0, 15) == 0;

    // The rows, in runs of contract keys.
    const int Linhas = Fonte.ConsumeIntegralInRange(0, 40);
    modelo::TLinhaModelo Anterior;
    std::vector<modelo::TContrato> Contratos;
    for (int L = 0; L < Linhas; ++L) {
        // The row starts as a copy of the one before, which is how runs of one contract key arise:
        // with Chave from 0 to 3 the three key fields stay untouched, while the other fields are
        // drawn anew below.
        modelo::TLinhaModelo Linha = Anterior;
        const int Chave = Fonte.ConsumeIntegralInRange(0, 7);
        // The first row has no earlier key to repeat, so it draws one even when Chave is below 4.
        // After that, 4 to 6 take a key from the short lists and 7 takes an arbitrary one.
        if (L == 0 || Chave >= 4) {
            if (Chave == 7) {
                Linha.CodigoEmpresa = Fonte.ConsumeIntegral<std::int32_t>();
                Linha.CodigoFuncContr = Fonte.ConsumeIntegral<std::int32_t>();
                Linha.Complementar = Fonte.ConsumeRandomLengthString(4);
            } else {
                Linha.CodigoEmpresa = Escolher(Fonte, EmpresasComuns);
                Linha.CodigoFuncContr = Escolher(Fonte, ContratosComuns);
                Linha.Complementar = Escolher(Fonte, Complementares);
            }
            // Dereferencing is valid here because both branches have just assigned the fields, and
            // nulls are applied only further down. The list may hold the same contract more than
            // once, and it also keeps a key that a null later hides in the row.
            Contratos.push_back({*Linha.CodigoEmpresa, *Linha.CodigoFuncContr});
        }
        Linha.DiasSaldoSalario = InteiroPequeno(Fonte, -1, 31);
        // For the model, an absent or retyped column is unreadable in each row. Unreadable texts
        // clear the flag row by row further down.
        Linha.DiasSaldoSalarioLegivel = Caso.Planos[ColunaDiasSaldo] == TPlanoColuna::Normal;
        Linha.DiasTrab = InteiroPequeno(Fonte, 0, 31);
        Linha.CodigoSaque = Fonte.ConsumeBool() ? Fonte.ConsumeIntegralInRange(-12, 130)
                                                : Fonte.ConsumeIntegral<std::int32_t>();
        Linha.AvosFeriasProp = InteiroPequeno(Fonte, 0, 12);
        Linha.TipoEvento = Fonte.ConsumeBool() ? Fonte.ConsumeIntegralInRange(-1, 4)
                                               : Fonte.ConsumeIntegral<std::int32_t>();
        Linha.CampoRescisao = Fonte.ConsumeIntegralInRange(0, 7) != 0 ? Escolher(Fonte, CamposComuns)
                                                                      : Fonte.ConsumeIntegral<std::int32_t>();
        Linha.CodigoEvento = Fonte.ConsumeIntegralInRange(0, 7) != 0 ? Escolher(Fonte, EventosComuns)
                                                                     : Fonte.ConsumeIntegral<std::int32_t>();
        Linha.CodigoEstrut = Fonte.ConsumeIntegralInRange(0, 7) != 0 ? Escolher(Fonte, CodigosEstrut)
                                                                     : Fonte.ConsumeRandomLengthString(12);
        bool Estranho = false;
        Linha.ValorEvento = Quantia(Fonte, Estranho);
        Linha.ReferEvento = Quantia(Fonte, Estranho);
        Linha.DATARESC = 45000.0 + Fonte.ConsumeIntegralInRange(0, 800);
        if (ComDatasEstranhas && Fonte.ConsumeBool()) {
            // Beyond the years 1 to 9999, or not a number: the host cannot name the date.
            Linha.DATARESC = Fonte.ConsumeBool() ? 1e7 : std::numeric_limits<double>::quiet_NaN();
            Caso.BemTipado = false;
        }
        // Has to be taken before the nulls are applied, while DiasSaldoSalario still holds the
        // number just drawn.
        std::string TextoDias = std::to_string(*Linha.DiasSaldoSalario);
        if (Caso.DiasSaldoEmTexto && Fonte.ConsumeBool()) {
            static const std::vector<std::string> Ilegiveis = {"n/d", "", "x", "3,5", " 12", "2.5"};
            TextoDias = Escolher(Fonte, Ilegiveis);
            // The flag goes with the choice from the list, so entries such as " 12" and "2.5"
            // count as unreadable for the model too, although they contain numbers.
            Linha.DiasSaldoSalarioLegivel = false;
        }
        bool DiasNulo = false;
        if (ComNulos) {
            // A bit survives only if it is set in all three draws, so with evenly spread input
            // about one value in eight becomes null. Bit N stands for column N in the order of
            // ColunasPrincipais(); bits 14 and 15 are not used.
            const std::uint16_t Nulos = Fonte.ConsumeIntegral<std::uint16_t>() &
                                        Fonte.ConsumeIntegral<std::uint16_t>() & Fonte.ConsumeIntegral<std::uint16_t>();
            const auto Nulo = [Nulos](int Coluna) { return (Nulos >> Coluna) & 1U; };
            if (Nulo(0))
                Linha.CodigoEmpresa = std::nullopt;
            if (Nulo(1))
                Linha.CodigoFuncContr = std::nullopt;
            if (Nulo(2))
                Linha.Complementar = std::nullopt;
            // An unreadable text stays a text and is not made null. DiasNulo records the null
            // separately, because in text mode the host value comes from TextosDiasSaldo and not
            // from the optional in the row.
            if (Nulo(3) && Linha.DiasSaldoSalarioLegivel) {
                Linha.DiasSaldoSalario = std::nullopt;
                DiasNulo = true;
            }
            if (Nulo(4))
                Linha.DiasTrab = std::nullopt;
            if (Nulo(5))
                Linha.CodigoSaque = std::nullopt;
            if (Nulo(6))
                Linha.AvosFeriasProp = std::nullopt;
            if (Nulo(7))
                Linha.TipoEvento = std::nullopt;
            if (Nulo(8))
                Linha.CampoRescisao = std::nullopt;
            if (Nulo(9))
                Linha.CodigoEvento = std::nullopt;
            if (Nulo(10))
                Linha.CodigoEstrut = std::nullopt;
            if (Nulo(11))
                Linha.ValorEvento = std::nullopt;
            if (Nulo(12))
                Linha.ReferEvento = std::nullopt;
            if (Nulo(13))
                Linha.DATARESC = std::nullopt;
        }
        std::int64_t Longo = 0;
        if (ComInteirosLongos && Fonte.ConsumeBool()) {
            // The two values lie one step beyond either end of the 32-bit range. They go to the
            // host only, through InteirosForaDe32, so the model's answer no longer applies and the
            // case stops being well typed.
            Longo = Fonte.ConsumeBool() ? 2147483648LL : -2147483649LL;
            Caso.BemTipado = false;
        }
        // These three vectors get one entry per row, as Entrada.Linhas does, because DadosDoCaso
        // reads all four with the same index L.
        Caso.InteirosForaDe32.push_back(Longo);
        Caso.TextosDiasSaldo.push_back(TextoDias);
        Caso.DiasSaldoNulo.push_back(DiasNulo);
        Entrada.Linhas.push_back(Linha);
        // Copied after the nulls were applied, so a null in a key field is carried into the
        // following rows until a new key is drawn.
        Anterior = Linha;
    }

    // The report's parameters.
    static const std::vector<std::string> TextosCopias = {
        "1", "2", "3", "0", "-1", "", "x", " 2", "2 ", "+2", "002", "2147483648", "-2147483649", "4", "1.0"};
    // This parameter has to be set in every case, since VerificarInvariantes reads it with at(),
    // which throws when the key is missing.
    Entrada.Parametros["pCopias"] = Fonte.ConsumeIntegralInRange(0, 3) != 0 ? Escolher(Fonte, TextosCopias)
                                                                            : TextoSemNumero(Fonte);
    static const std::vector<std::string> TextosZerados = {"0", "1", "", " 0", "00", "0 ", "O"};
    Entrada.Parametros["pListarZerados"] = Fonte.ConsumeIntegralInRange(0, 7) != 0 ? Escolher(Fonte, TextosZerados)
                                                                                   : Fonte.ConsumeRandomLengthString(3);
    for (const char* Nome : {"pDescricao42", "pDescricao43", "pDescricao44", "pDescricao45", "pDescricao51",
                             "pDescricao52", "pDescricao53"}) {
        // When the draw is false the parameter is not defined at all, which is a different case
        // from a defined but empty text.
        if (Fonte.ConsumeBool()) {
            Entrada.Parametros[Nome] = Fonte.ConsumeRandomLengthString(10);
        }
    }

    // The host's answers.
    Entrada.Formato = Fonte.ConsumeBool() ? TFormatoNumeros{',', '.'} : TFormatoNumeros{'.', ','};
    Caso.Dependente = static_cast<TFormaDependente>(Fonte.ConsumeIntegralInRange(0, 5));
    // Only UmaColuna changes the width. The Vazia form still has two columns and merely lacks
    // rows.
    Entrada.ColunasDependente = Caso.Dependente == TFormaDependente::UmaColuna ? 1 : 2;
    for (const modelo::TContrato& Contrato : Contratos) {
        const int Resposta = Fonte.ConsumeIntegralInRange(0, 3);
        // Leaving the contract out of NomesMae makes the host answer without rows. If the contract
        // was already given a name earlier in the list, that name stands, for the host and the
        // model alike.
        if (Resposta == 0 || Caso.Dependente == TFormaDependente::Vazia) {
            continue;
        }
        // The host sends a null as the name, and the model is given an empty text for the same
        // contract.
        if (Caso.Dependente == TFormaDependente::SegundaNula) {
            Entrada.NomesMae[Contrato] = "";
        } else if (Caso.Dependente == TFormaDependente::SegundaInteira) {
            const std::int32_t Numero = Fonte.ConsumeIntegral<std::int32_t>();
            Caso.SegundasInteiras[Contrato] = Numero;
            Entrada.NomesMae[Contrato] = std::to_string(Numero);
        } else {
            // Answer 1 gives a row whose name is empty, as distinct from the missing row of answer
            // 0.
            Entrada.NomesMae[Contrato] = Resposta == 1 ? "" : Fonte.ConsumeRandomLengthString(12);
        }
    }
    for (const modelo::TContrato& Contrato : Contratos) {
        // The range 0 to 7 matches the eight enumerators of TFormaPensao and must grow with them.
        const auto Forma = static_cast<TFormaPensao>(Fonte.ConsumeIntegralInRange(0, 7));
        Variant Soma;
        switch (Forma) {
        case TFormaPensao::Nula: Soma = Variant::Nulo(); break;
        // Nothing is assigned, so the answer stays the default-constructed Variant, distinct from
        // the explicit null of the case above.
        case TFormaPensao::Vazia: break;
        case TFormaPensao::Zero: Soma = Variant(0.0); break;
        case TFormaPensao::Negativa: Soma = Variant(-Fonte.ConsumeIntegralInRange(1, 10000) / 100.0); break;
        // Works in steps of 0.0001 up to 50000, so sums carry more than two decimals: 12345
        // becomes 1.2345.
        case TFormaPensao::Positiva: Soma = Variant(Fonte.ConsumeIntegralInRange(1, 500000000) / 10000.0); break;
        case TFormaPensao::Inteira:
            Soma = Variant(static_cast<std::int64_t>(Fonte.ConsumeIntegralInRange(-5, 2000)));
            break;
        // 0.00005 is half a unit of the fourth decimal and 0.00004 lies just below it, so the two
        // differ when rounded to four places: 0.0001 against 0.0000.
        case TFormaPensao::Minima: Soma = Variant(Fonte.ConsumeBool() ? 0.00004 : 0.00005); break;
        case TFormaPensao::NaoNumero: Soma = Variant(std::numeric_limits<double>::quiet_NaN()); break;
        }
        Caso.Pensoes[Contrato] = Soma;
        Entrada.Pensoes.erase(Contrato);  // a contract key that comes back gets the last answer on both sides
        // Null and empty answers add nothing to Entrada.Pensoes. With the sequence 12.5 and then
        // null for one contract, the model must end up with no entry, just as the host ends up
        // with the null.
        if (Soma.Tipo() == Variant::TTipo::Inteiro) {
            Entrada.Pensoes[Contrato] = static_cast<double>(Soma.ComoInteiro());
        } else if (Soma.Tipo() == Variant::TTipo::Real) {
            Entrada.Pensoes[Contrato] = Soma.ComoReal();
        }
    }
    std::array<std::int32_t, 8> Avos{};
    for (std::int32_t& Resposta : Avos) {
        Resposta = Fonte.ConsumeIntegralInRange(0, 3) != 0 ? Fonte.ConsumeIntegralInRange(-2, 12)
                                                           : Fonte.ConsumeIntegral<std::int32_t>();
    }
    // Avos is captured by copy because the function outlives this call inside the returned case.
    // The answer depends on the arguments alone, so host and model get the same one however often
    // and in whatever order they ask.
    Entrada.AvosLicMat = [Avos](std::int32_t Empresa, std::int32_t Contrato, TDateTime Data) {
        // Converting a NaN or an infinity to an integer is undefined, hence the check before the
        // cast. The mix is unsigned so that extreme keys wrap instead of overflowing: company 1,
        // contract 2 and day 45000 give 7 + 6 + 45000 = 45013, and 45013 % 8 picks Avos[5].
        const std::uint32_t Dia = std::isfinite(Data) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(Data)) : 0;
        const std::uint32_t Mistura =
            static_cast<std::uint32_t>(Empresa) * 7U + static_cast<std::uint32_t>(Contrato) * 3U + Dia;
        return Avos[Mistura % Avos.size()];
    };

    // How the run goes.
    if (Fonte.ConsumeIntegralInRange(0, 7) == 0) {
        // Linhas + 1 lies past the last row, so the range includes a stop that is not reached. It
        // also keeps the range valid, as 1 to 1, when there are no rows.
        Entrada.PararNoProgresso = Fonte.ConsumeIntegralInRange(1, Linhas + 1);
    }
    if (Fonte.ConsumeIntegralInRange(0, 5) == 0) {
        // The number may exceed the calls the run makes. The failure then does not occur, and
        // ChamadaInjetada returns null.
        Caso.FalharNaChamada = Fonte.ConsumeIntegralInRange(1, 4000);
    }
    Caso.ViaImprimirComClasse = Fonte.ConsumeBool();

    // Runs last because mode 1 of DiasSaldo may have changed a plan after it was drawn. A missing
    // DiasSaldoSalario is exempt: the model knows about it through DiasSaldoSalarioLegivel.
    for (int I = 0; I < QuantidadeColunas; ++I) {
        const TPlanoColuna Plano = Caso.Planos[static_cast<std::size_t>(I)];
        const bool DiasSaldoAusente = I == ColunaDiasSaldo && Plano == TPlanoColuna::Ausente;
        if (Plano != TPlanoColuna::Normal && !DiasSaldoAusente) {
            Caso.BemTipado = false;
        }
    }
    return Caso;
}

// Changes only ASCII letters, by arithmetic and independent of the locale. Grafia 0 returns the
// name as it stands.
std::string NomeGrafado(const std::string& Nome, int Grafia)
{
    std::string Texto = Nome;
    for (char& Caractere : Texto) {
        if (Grafia == 1 && Caractere >= 'A' && Caractere <= 'Z') {
            Caractere = static_cast<char>(Caractere - 'A' + 'a');
        } else if (Grafia == 2 && Caractere >= 'a' && Caractere <= 'z') {
            Caractere = static_cast<char>(Caractere - 'a' + 'A');
        }
    }
    return Texto;
}

// A value moved into a column of another kind: what a host with a mistyped query column would deliver.
Variant ConverterPara(const Variant& Valor, TTipoCampo Tipo)
{
    // A null has no kind of its own, so it passes through unchanged whatever the column type.
    if (Valor.EhNulo()) {
        return Valor;
    }
    switch (Tipo) {
    case TTipoCampo::Inteiro:
        if (Valor.Tipo() == Variant::TTipo::Real) {
            const double Real = Valor.ComoReal();
            // Casting a double that does not fit 64 bits is undefined. The bound 9e18 stays below
            // 2^63, about 9.22e18; larger values, infinities and NaN become 0.
            return std::isfinite(Real) && std::fabs(Real) < 9e18 ? Variant(static_cast<std::int64_t>(Real))
                                                                 : Variant(0);
        }
        if (Valor.Tipo() == Variant::TTipo::Texto) {
            return Variant(static_cast<std::int64_t>(Valor.ComoTexto().size()));
        }
        return Valor;
    case TTipoCampo::Real:
    case TTipoCampo::Data:
        if (Valor.Tipo() == Variant::TTipo::Inteiro) {
            // The added half makes sure that the value has a fraction for ordinary sizes: 3
            // arrives as 3.5, so a reader expecting a whole number notices the difference.
            return Variant(static_cast<double>(Valor.ComoInteiro()) + 0.5);
        }
        if (Valor.Tipo() == Variant::TTipo::Texto) {
            return Variant(static_cast<double>(Valor.ComoTexto().size()) / 4);
        }
        return Valor;
    case TTipoCampo::Texto:
        if (Valor.Tipo() == Variant::TTipo::Texto) {
            return Variant(Valor.ComoTexto() + "?");
        }
        return Variant(Valor.TextoSimples());
    }
    return Valor;
}

// Builds the host's table from the model's rows. Origem[P] remembers which base column stands at
// output position P: with Rotacao 12 the order is 12, 13, 0, 1 and so on, less the absent ones.
// Columns and Origem must be filled together, since the value loop reads both by P.
std::unique_ptr<TDataSetMemoria> DadosDoCaso(const TCaso& Caso)
{
    const std::vector<TColuna> Base = ColunasPrincipais();
    std::vector<TColuna> Colunas;
    std::vector<int> Origem;
    for (int N = 0; N < QuantidadeColunas; ++N) {
        const int I = (N + Caso.Rotacao) % QuantidadeColunas;
        const std::size_t Indice = static_cast<std::size_t>(I);
        if (Caso.Planos[Indice] == TPlanoColuna::Ausente) {
            continue;
        }
        TColuna Coluna = Base[Indice];
        Coluna.Nome = NomeGrafado(Coluna.Nome, Caso.GrafiaNomes[Indice]);
        if (Caso.Planos[Indice] == TPlanoColuna::OutroTipo) {
            Coluna.Tipo = Caso.TiposTrocados[Indice];
        } else if (I == ColunaDiasSaldo && Caso.DiasSaldoEmTexto) {
            Coluna.Tipo = TTipoCampo::Texto;
        }
        Colunas.push_back(Coluna);
        Origem.push_back(I);
    }
    if (Caso.ColunaExtra) {
        // Added after the loop and without an entry in Origem, so the value loop does not see it.
        // Each row gets its matching value at the end, which keeps rows and columns the same
        // width.
        Colunas.push_back({"Observacao", TTipoCampo::Texto});
    }
    // Gives the rows as Variants that are read below by base index I, so its columns must be in
    // the order of ColunasPrincipais().
    const std::unique_ptr<TDataSetMemoria> Modelo = modelo::DataSetDoModelo(Caso.Entrada.Linhas);
    std::vector<TDataSetMemoria::TLinha> Linhas;
    for (std::size_t L = 0; L < Caso.Entrada.Linhas.size(); ++L) {
        TDataSetMemoria::TLinha Linha;
        for (std::size_t P = 0; P < Origem.size(); ++P) {
            const int I = Origem[P];
            Variant Valor = Modelo->ValorCampo(I);
            if (I == ColunaDiasSaldo && Caso.DiasSaldoEmTexto) {
                Valor = Caso.DiasSaldoNulo[L] ? Variant::Nulo() : Variant(Caso.TextosDiasSaldo[L]);
            }
            // Column 1 is CodigoFuncContr. The long value replaces even a null, and it does so
            // before the type change, so a retyped column converts the long value and not the
            // original one.
            if (I == 1 && Caso.InteirosForaDe32[L] != 0) {
                Valor = Variant(Caso.InteirosForaDe32[L]);
            }
            if (Caso.Planos[static_cast<std::size_t>(I)] == TPlanoColuna::OutroTipo) {
                Valor = ConverterPara(Valor, Colunas[P].Tipo);
            } else if (I == ColunaDiasSaldo && Caso.DiasSaldoEmTexto) {
                // already a text
            } else if (Colunas[P].Tipo == TTipoCampo::Texto && Valor.Tipo() != Variant::TTipo::Texto &&
                       !Valor.EhNulo()) {
                Valor = Variant(Valor.TextoSimples());
            }
            Linha.push_back(Valor);
        }
        if (Caso.ColunaExtra) {
            Linha.push_back(Variant("obs"));
        }
        Linhas.push_back(std::move(Linha));
        // Keeps the cursor of Modelo on the row that L counts; without it each row would repeat
        // the values of the first.
        Modelo->Next();
    }
    return std::make_unique<TDataSetMemoria>(std::move(Colunas), std::move(Linhas));
}

// A text with its control characters written as \xNN, so that the report stays readable.
std::string Legivel(const std::string& Texto)
{
    static const char* const Hexa = "0123456789abcdef";
    std::string Saida;
    for (const char Caractere : Texto) {
        // The unsigned type matters for the range test and the table index, as a plain char may be
        // negative. A line feed becomes \x0a, while bytes from 0x80 up pass through, so accented
        // UTF-8 letters stay legible.
        const auto Byte = static_cast<unsigned char>(Caractere);
        if (Byte < 0x20 || Byte == 0x7f) {
            Saida += std::string("\\x") + Hexa[Byte >> 4] + Hexa[Byte & 15];
        } else {
            Saida += Caractere;
        }
    }
    return Saida;
}

// Texts are quoted so that an empty text, a null and an empty Variant look different in the
// report.
std::string TextoDoValor(const Variant& Valor)
{
    switch (Valor.Tipo()) {
    case Variant::TTipo::Vazio: return "vazio";
    case Variant::TTipo::Nulo: return "nulo";
    case Variant::TTipo::Texto: return "\"" + Legivel(Valor.ComoTexto()) + "\"";
    default: return Valor.TextoSimples();
    }
}

std::string Descrever(const TCaso& Caso, TDataSetMemoria& Dados)
{
    // Indexed by the numeric value of TTipoCampo, so the order here has to follow the enum.
    static const char* const Tipos[] = {"Inteiro", "Real", "Texto", "Data"};
    std::string Texto = "colunas:";
    for (const TColuna& Coluna : Dados.Colunas()) {
        Texto += std::string(" ") + Coluna.Nome + ":" + Tipos[static_cast<int>(Coluna.Tipo)];
    }
    Texto += "\n";
    Dados.First();
    for (int L = 0; L < Dados.RecordCount(); ++L, Dados.Next()) {
        Texto += "  linha " + std::to_string(L + 1) + ":";
        for (int C = 0; C < Dados.FieldCount(); ++C) {
            Texto += " " + TextoDoValor(Dados.ValorCampo(C));
        }
        Texto += "\n";
    }
    // Describing the rows moved the cursor to the end, and the same data set is then handed to the
    // host, so it is put back on the first row.
    Dados.First();
    Texto += "parâmetros:";
    for (const auto& [Nome, Valor] : Caso.Entrada.Parametros) {
        Texto += " " + Nome + "=\"" + Legivel(Valor) + "\"";
    }
    // The form is printed as its number in TFormaDependente, from 0 for DuasColunas to 5 for
    // DuasLinhas.
    Texto += "\nDependente02 forma " + std::to_string(static_cast<int>(Caso.Dependente)) + ":";
    for (const auto& [Contrato, Nome] : Caso.Entrada.NomesMae) {
        Texto += " (" + std::to_string(Contrato.first) + "," + std::to_string(Contrato.second) + ")=\"" +
                 Legivel(Nome) + "\"";
    }
    Texto += "\npensões:";
    for (const auto& [Contrato, Soma] : Caso.Pensoes) {
        Texto +=
            " (" + std::to_string(Contrato.first) + "," + std::to_string(Contrato.second) + ")=" + TextoDoValor(Soma);
    }
    Texto += std::string("\nseparador decimal '") + Caso.Entrada.Formato.SeparadorDecimal + "', parar no progresso " +
             std::to_string(Caso.Entrada.PararNoProgresso) + ", falhar na chamada " +
             std::to_string(Caso.FalharNaChamada) + (Caso.BemTipado ? ", bem tipado" : ", mal tipado");
    return Texto;
}

// Turns the case into the host's script. The query callback keeps a reference to Caso, so Caso
// must live at least as long as the host may answer queries.
void PrepararHost(THostRoteirizado& Host, const TCaso& Caso)
{
    const modelo::TEntradaModelo& Entrada = Caso.Entrada;
    std::unique_ptr<TDataSetMemoria> Dados = DadosDoCaso(Caso);
    // Has to come before the data set is moved into the host, and before the plug-in runs, so that
    // Violacao has the description ready.
    DescricaoDoCaso = Descrever(Caso, *Dados);
    Host.DefinirDados(std::move(Dados));
    for (const auto& [Nome, Valor] : Entrada.Parametros) {
        Host.DefinirParametro(Nome, Valor);
    }
    const TFormaDependente Forma = Caso.Dependente;
    Host.DefinirConsultaDependente([&Caso, Forma](const TParams& Params) {
        const TParam* Empresa = Params.FindParam("pCodigoEmpresa");
        const TParam* Contrato = Params.FindParam("pCodigoFuncContr");
        std::vector<TDataSetMemoria::TLinha> Linhas;
        // A query that lacks either parameter is treated like an unknown contract: it gets the
        // columns but no rows.
        const auto Nome = Empresa && Contrato
                              ? Caso.Entrada.NomesMae.find({Empresa->AsInteger(), Contrato->AsInteger()})
                              : Caso.Entrada.NomesMae.end();
        std::vector<TColuna> Colunas = {{"CodigoDependente", TTipoCampo::Inteiro},
                                        {"NomeDependente", TTipoCampo::Texto}};
        if (Forma == TFormaDependente::UmaColuna) {
            Colunas.pop_back();
        } else if (Forma == TFormaDependente::SegundaInteira) {
            Colunas.back().Tipo = TTipoCampo::Inteiro;
        }
        if (Nome != Caso.Entrada.NomesMae.end()) {
            switch (Forma) {
            case TFormaDependente::UmaColuna: Linhas.push_back({Variant(1)}); break;
            case TFormaDependente::SegundaNula: Linhas.push_back({Variant(1), Variant::Nulo()}); break;
            case TFormaDependente::SegundaInteira:
                // at() finds the number because Decodificar writes SegundasInteiras and NomesMae
                // together in this form.
                Linhas.push_back(
                    {Variant(1), Variant(static_cast<std::int64_t>(Caso.SegundasInteiras.at(Nome->first)))});
                break;
            case TFormaDependente::DuasLinhas:
                Linhas.push_back({Variant(1), Variant(Nome->second)});
                // The model knows only the first row's name, so a plug-in that took the second row
                // would show "outra" and disagree with it.
                Linhas.push_back({Variant(2), Variant("outra")});
                break;
            default: Linhas.push_back({Variant(1), Variant(Nome->second)}); break;
            }
        }
        return std::make_unique<TDataSetMemoria>(std::move(Colunas), std::move(Linhas));
    });
    for (const auto& [Contrato, Soma] : Caso.Pensoes) {
        Host.DefinirPensao(Contrato.first, Contrato.second, Soma);
    }
    Host.DefinirAvosLicMat(Entrada.AvosLicMat);
    Host.PararNoProgresso(Entrada.PararNoProgresso);
    Host.FalharNaChamada(Caso.FalharNaChamada);
}

// Asks the model for a receipt from a single default row and reads its copy count, so the rules
// for odd texts in pCopias are kept in the model alone and not repeated here.
std::optional<std::int32_t> CopiasPedidas(const std::string& Texto)
{
    modelo::TEntradaModelo Entrada;
    Entrada.Parametros["pCopias"] = Texto;
    Entrada.Linhas.emplace_back();
    return modelo::CalcularRecibos(Entrada).Recibos.front().Copias;
}

// The injected failure, when the run got as far as the call chosen to fail.
const TChamada* ChamadaInjetada(const THostRoteirizado& Host, const TCaso& Caso)
{
    const std::vector<TChamada>& Chamadas = Host.Chamadas();
    // FalharNaChamada counts from 1. With 5 calls made, 5 still selects the last one, at index 4,
    // and 6 means the run ended before the failure was due.
    if (Caso.FalharNaChamada == 0 || static_cast<std::size_t>(Caso.FalharNaChamada) > Chamadas.size()) {
        return nullptr;
    }
    return &Chamadas[static_cast<std::size_t>(Caso.FalharNaChamada) - 1];
}

// Only a failed read of DiasSaldoSalario may be swallowed (DiasTrab takes its place); such a read is the column's
// lookup, its value, or the column name its error message asks for.
bool LeituraDeDiasSaldo(const TChamada& Chamada)
{
    // The column name is checked only for the two operations that carry it as their argument; a
    // NomeCampo call is accepted whatever its argument.
    return ((Chamada.Operacao == "Principal.IndiceCampo" || Chamada.Operacao == "Principal.ValorCampo") &&
            IgualIgnorandoCaixa(Chamada.Argumentos, "DiasSaldoSalario")) ||
           Chamada.Operacao == "Principal.NomeCampo";
}

// What must hold after any run, well typed or not.
void VerificarInvariantes(const THostRoteirizado& Host, const TCaso& Caso, bool Falhou)
{
    // Every printed copy: sections 8 to 13, then one page end; nothing outside the copies.
    static const std::vector<std::string> Copia = {"RepPrintSection(8)",   "RepPrintSection(9)",  "RepPrintSection(10)",
                                                   "RepPrintSection(11)",  "RepPrintSection(12)", "RepPrintSection(13)",
                                                   "SetCSLIsPageEnd(true)"};
    const std::vector<std::string> Impressao = Host.Sequencia({"RepPrintSection", "SetCSLIsPageEnd"});
    // The expected sequence repeats every seven entries, so position 7 must be section 8 again. A
    // failed run may stop inside a copy, but what it did print still has to follow the order.
    for (std::size_t I = 0; I < Impressao.size(); ++I) {
        if (Impressao[I] != Copia[I % Copia.size()]) {
            Violacao("impressão fora da ordem das cópias na posição " + std::to_string(I) + ": " + Impressao[I]);
        }
    }
    if (!Falhou && Impressao.size() % Copia.size() != 0) {
        Violacao("execução sem falha terminou no meio de uma cópia");
    }
    const std::size_t Copias = Impressao.size() / Copia.size();
    const std::int32_t PorRecibo = *CopiasPedidas(Caso.Entrada.Parametros.at("pCopias"));
    // Receipts are printed whole, so the total must be a multiple of the copies per receipt: 6
    // copies at 3 each are two receipts, while 7 would mean one receipt got too few or too many.
    if (!Falhou && Copias % static_cast<std::size_t>(PorRecibo) != 0) {
        Violacao(std::to_string(Copias) + " cópias impressas, pedidas " + std::to_string(PorRecibo) + " por recibo");
    }

    // The clean-up gives the mother's-name data set back, unless giving it back was the call made to fail.
    const std::vector<TChamada>& Chamadas = Host.Chamadas();
    const bool FalhaNaDevolucao =
        Caso.FalharNaChamada > 0 && static_cast<std::size_t>(Caso.FalharNaChamada) <= Chamadas.size() &&
        Chamadas[static_cast<std::size_t>(Caso.FalharNaChamada) - 1].Operacao == "DestruirSQL";
    // One open data set is tolerated only when the injected failure hit DestruirSQL itself.
    if (Host.DataSetsAbertos() != 0 && !(FalhaNaDevolucao && Host.DataSetsAbertos() == 1)) {
        Violacao(std::to_string(Host.DataSetsAbertos()) + " data sets de Dependente02 não devolvidos");
    }
    if (Host.Contar("DestruirSQL") > 1) {
        Violacao("DestruirSQL chamado mais de uma vez");
    }

    // Failures reach the host, but for the one read that falls back to DiasTrab.
    if (const TChamada* Injetada = ChamadaInjetada(Host, Caso);
        Injetada != nullptr && !Falhou && !LeituraDeDiasSaldo(*Injetada)) {
        Violacao("a falha injetada em " + Injetada->Texto() + " não chegou ao host");
    }

    // C0 .. C41 are set anew after section 11 of every copy, before its sections 12 and 13.
    std::vector<bool> Definidos(modelo::QuantidadeParametrosC, false);
    bool DepoisDa11 = false;
    for (const TChamada& Chamada : Chamadas) {
        if (Chamada.Operacao == "RepPrintSection" && Chamada.Argumentos == "11") {
            DepoisDa11 = true;
            // Forgets the values of the previous copy. Without this, a parameter set once for the
            // first receipt would count as set for every later one.
            Definidos.assign(Definidos.size(), false);
        } else if (Chamada.Operacao == "RepPrintSection" &&
                   (Chamada.Argumentos == "12" || Chamada.Argumentos == "13")) {
            for (std::size_t I = 0; I < Definidos.size(); ++I) {
                if (!DepoisDa11 || !Definidos[I]) {
                    Violacao("C" + std::to_string(I) + " não definido antes da seção " + Chamada.Argumentos);
                }
            }
        } else if (Chamada.Operacao == "RepPrintSection" || Chamada.Operacao == "SetCSLIsPageEnd") {
            // Sections 8 to 10 and the page end close the window. Sections 12 and 13 do not, so
            // both are checked against the values set since the same section 11.
            DepoisDa11 = false;
        } else if (Chamada.Operacao == "SetValues" && Chamada.Argumentos.size() > 1 && Chamada.Argumentos[0] == 'C') {
            const std::size_t Igual = Chamada.Argumentos.find('=');
            // Takes the digits between the C and the equals sign, so "C12=5" gives 12. A name
            // whose remainder is not a number gives -1 and is reported as unexpected.
            const std::int32_t Numero = StrToIntDef(Chamada.Argumentos.substr(1, Igual - 1), -1);
            if (Numero < 0 || Numero >= modelo::QuantidadeParametrosC) {
                Violacao("parâmetro inesperado " + Chamada.Argumentos);
            }
            Definidos[static_cast<std::size_t>(Numero)] = true;
        }
    }

    // Within a copy, the header values stand from section 8 on, the pension from section 11 on, and sections 12 and
    // 13 show the same receipt; all copies of one receipt show the same texts.
    const std::vector<TSecaoImpressa>& Secoes = Host.Secoes();
    const auto Texto = [](const TSecaoImpressa& Secao, const std::string& Nome) {
        const auto Item = Secao.Parametros.find(Nome);
        // The marker keeps a parameter that was not set apart from one set to an empty text.
        return Item == Secao.Parametros.end() ? std::string("<ausente>") : Item->second;
    };
    // Host.Secoes() is read as six sections per copy, without the page ends, which is why the step
    // is 6 here and 7 above. The order check above makes the fixed offsets valid, and the bound
    // leaves out a last copy cut short by a failure.
    for (std::size_t Inicio = 0; Inicio + 6 <= Secoes.size(); Inicio += 6) {
        const TSecaoImpressa& Secao8 = Secoes[Inicio];
        const TSecaoImpressa& Secao11 = Secoes[Inicio + 3];
        const TSecaoImpressa& Secao12 = Secoes[Inicio + 4];
        const TSecaoImpressa& Secao13 = Secoes[Inicio + 5];
        for (const char* Nome : {"pNomeMae", "pCodigoSaque"}) {
            if (Texto(Secao8, Nome) != Texto(Secao12, Nome)) {
                Violacao(std::string(Nome) + " mudou entre as seções 8 e 12 de uma cópia");
            }
        }
        if (Texto(Secao11, "pPercValor") != Texto(Secao12, "pPercValor")) {
            Violacao("pPercValor mudou entre as seções 11 e 12 de uma cópia");
        }
        if (Secao12.Parametros != Secao13.Parametros || Secao8.Linha != Secao13.Linha) {
            Violacao("as seções de uma cópia não mostram o mesmo recibo");
        }
        const std::size_t Copia = Inicio / 6;
        // A nonzero remainder means that this is not the first copy of its receipt, so there is an
        // earlier one to compare with. Inicio - 2 is section 12 of that copy: for Inicio 6 it is
        // index 4.
        if (Copia % static_cast<std::size_t>(PorRecibo) != 0 && Secoes[Inicio - 2].Parametros != Secao12.Parametros) {
            Violacao("cópias de um mesmo recibo diferem (cópia " + std::to_string(Copia + 1) + ")");
        }
    }

    // Progress: once per row passed, in order, against the row count.
    const std::vector<std::string> Progresso = Host.Sequencia({"CSLShowProgress"});
    const std::string Total = std::to_string(Caso.Entrada.Linhas.size());
    // Fewer notices than rows are accepted, since a stop or a failure may end the run early.
    if (Progresso.size() > Caso.Entrada.Linhas.size()) {
        Violacao("mais avisos de progresso do que linhas");
    }
    for (std::size_t I = 0; I < Progresso.size(); ++I) {
        if (Progresso[I] != "CSLShowProgress(" + std::to_string(I + 1) + "," + Total + ")") {
            Violacao("progresso fora de ordem: " + Progresso[I]);
        }
    }
}

// Called only for well-typed cases, since otherwise Caso.Entrada does not describe what the host
// delivered.
void CompararComModelo(const THostRoteirizado& Host, const TCaso& Caso, bool Falhou)
{
    if (const TChamada* Injetada = ChamadaInjetada(Host, Caso); Injetada != nullptr && LeituraDeDiasSaldo(*Injetada)) {
        return;  // the fallback to DiasTrab is right, and the model cannot know it happened
    }
    const modelo::TResultadoModelo Esperado = modelo::CalcularRecibos(Caso.Entrada);
    const bool SemInjecao = Caso.FalharNaChamada == 0;
    // With an injected failure the model's prediction does not cover whether the run fails, so the
    // outcome is compared only when nothing was injected.
    if (SemInjecao && Falhou != Esperado.Falha) {
        Violacao(std::string("o modelo ") + (Esperado.Falha ? "prevê" : "não prevê") + " uma falha");
    }
    // Section 12 is printed once per copy, after the C values are set, so its rows and parameters,
    // in print order, are what gets compared with the model's receipts.
    std::vector<int> Linhas12;
    for (const TSecaoImpressa& Secao : Host.Secoes()) {
        if (Secao.Secao == 12) {
            Linhas12.push_back(Secao.Linha);
        }
    }
    const std::vector<std::string> Diferencas =
        modelo::Divergencias(Esperado, Host.ParametrosNaSecao(12), Linhas12, SemInjecao);
    if (!Diferencas.empty()) {
        // Prints the whole list of differences first, because Violacao aborts and nothing could be
        // added after it.
        for (const std::string& Diferenca : Diferencas) {
            std::fprintf(stderr, "  %s\n", Legivel(Diferenca).c_str());
        }
        Violacao("o plug-in discorda do modelo");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Dados, std::size_t Tamanho)
{
    FuzzedDataProvider Fonte(Dados, Tamanho);
    // Declared before the host so that it is destroyed after it; the host's query callback refers
    // to this object.
    const TCaso Caso = Decodificar(Fonte);

    THostRoteirizado Host;
    PrepararHost(Host, Caso);
    // The number format is shared by the whole process, and the fuzzer runs many inputs in one
    // process. Saving it here and restoring it after the handlers keeps one case's separators out
    // of the next, whether or not the run failed.
    const TFormatoNumeros Anterior = FormatoNumeros();
    DefinirFormatoNumeros(Caso.Entrada.Formato);
    bool Falhou = false;
    try {
        // The same print request is reached in two ways, through the registered class or directly
        // on the object. In the second, the object is destroyed before the try block ends, so its
        // clean-up is over when the invariants are checked.
        if (Caso.ViaImprimirComClasse) {
            ImprimirComClasse(Host.Relatorio(), &ClasseReciboRescisao);
        } else {
            TzefoORReciboRescisao Recibo(Host.Relatorio());
            Recibo.ImprimirInterno();
        }
    } catch (const Exception& Erro) {
        // A failure by itself is no violation: the input may call for one or have one injected. It
        // must carry a message, though, and the checks after the run judge whether it was due.
        Falhou = true;
        if (Erro.Message().empty()) {
            Violacao("falha sem mensagem");
        }
    } catch (const std::exception& Erro) {
        Violacao(std::string("escapou algo que não é Exception: ") + Erro.what());
    } catch (...) {
        Violacao("escapou algo que não é Exception");
    }
    DefinirFormatoNumeros(Anterior);

    // Runs for failed and badly typed cases too. It comes before the comparison with the model,
    // which relies on the case being well typed.
    VerificarInvariantes(Host, Caso, Falhou);
    if (Caso.BemTipado) {
        CompararComModelo(Host, Caso, Falhou);
    }
    return 0;
}
