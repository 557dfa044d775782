/*
 * Works out the texts each printed receipt should carry and compares them with the ones that were
 * printed. CalcularRecibos splits the rows into contracts, AcumularLinha adds each row to the
 * contract's numbers, and Imprimir turns those numbers into texts, the last two both led by
 * TabelaSlots. A slot's number is at once its place in that table, its index in Numeros and, up to
 * 41, its C parameter, so the three have to stay in step. DataSetDoModelo offers the same rows as
 * a data set, and Divergencias lists the differences between expected and printed copies.
 */
#include "tests/modelo/ModeloRecibo.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <type_traits>

#include "tests/suporte/FormatoTemporario.h"

namespace modelo {

namespace {

// What a slot holds, as the receipt's slot table lists it.
enum class TConteudo {
    SomaCampo,        // the sum of ValorEvento over the rows of one termination-form field
    SomaReferencia,   // the sum of ReferEvento over the rows of one field
    SomaEventos,      // the sum of ValorEvento over the rows of one or two event codes
    DiasSaldo,        // salary-balance days, from the contract's first row
    AvosFerias,       // proportional vacation twelfths, from the contract's first row
    ReferenciaSlot3,  // one reference, chosen by structure code
    ReferenciaSlot5,  // one reference of a field-32 row, chosen by structure code
    Descricao,        // a report parameter's text, loaded once per run
    Nada,             // never written but by the reset (39), or never at all (38, 42)
};

// How the slot reaches its C parameter.
enum class TImpressao { Dinheiro, Simples, Horas, Avos, SoZero, NaoImpresso };

// Conteudo decides which of Campo, Eventos and Parametro is read; the ones it does not use hold 0
// or an empty text.
struct TSlotModelo {
    int Slot;
    TConteudo Conteudo;
    int Campo;                   // SomaCampo, SomaReferencia
    std::array<int, 2> Eventos;  // SomaEventos; 0 when unused
    std::string_view Parametro;  // Descricao
    TImpressao Impressao;
};

using enum TConteudo;
using enum TImpressao;

// The slot table, row by row.
constexpr std::array<TSlotModelo, 43> TabelaSlots = {{
    {0, SomaCampo, 29, {0, 0}, "", Dinheiro},
    {1, DiasSaldo, 0, {0, 0}, "", Simples},
    {2, SomaCampo, 30, {0, 0}, "", Dinheiro},
    {3, ReferenciaSlot3, 0, {0, 0}, "", Avos},
    {4, SomaCampo, 31, {0, 0}, "", Dinheiro},
    {5, ReferenciaSlot5, 0, {0, 0}, "", Simples},
    {6, SomaCampo, 32, {0, 0}, "", Dinheiro},
    {7, SomaCampo, 33, {0, 0}, "", Dinheiro},
    {8, AvosFerias, 0, {0, 0}, "", Simples},
    {9, SomaCampo, 34, {0, 0}, "", Dinheiro},
    {10, SomaCampo, 35, {0, 0}, "", Dinheiro},
    {11, DiasSaldo, 0, {0, 0}, "", Simples},
    {12, SomaCampo, 36, {0, 0}, "", Dinheiro},
    {13, SomaCampo, 37, {0, 0}, "", Dinheiro},
    {14, SomaCampo, 38, {0, 0}, "", Dinheiro},
    {15, SomaCampo, 39, {0, 0}, "", Dinheiro},
    {16, SomaReferencia, 40, {0, 0}, "", Horas},
    {17, SomaCampo, 40, {0, 0}, "", Dinheiro},
    {18, SomaCampo, 41, {0, 0}, "", Dinheiro},
    {19, Descricao, 0, {0, 0}, "pDescricao42", Simples},
    {20, SomaCampo, 42, {0, 0}, "", Dinheiro},
    {21, Descricao, 0, {0, 0}, "pDescricao43", Simples},
    {22, SomaCampo, 43, {0, 0}, "", Dinheiro},
    {23, Descricao, 0, {0, 0}, "pDescricao44", Simples},
    {24, SomaCampo, 44, {0, 0}, "", Dinheiro},
    {25, Descricao, 0, {0, 0}, "pDescricao45", Simples},
    {26, SomaCampo, 45, {0, 0}, "", Dinheiro},
    {27, SomaEventos, 0, {5021, 5022}, "", Dinheiro},
    {28, SomaCampo, 47, {0, 0}, "", Dinheiro},
    {29, SomaCampo, 48, {0, 0}, "", Dinheiro},
    {30, SomaCampo, 49, {0, 0}, "", Dinheiro},
    {31, SomaCampo, 50, {0, 0}, "", Dinheiro},
    {32, Descricao, 0, {0, 0}, "pDescricao51", Simples},
    {33, SomaCampo, 51, {0, 0}, "", Dinheiro},
    {34, Descricao, 0, {0, 0}, "pDescricao52", Simples},
    {35, SomaCampo, 52, {0, 0}, "", Dinheiro},
    {36, Descricao, 0, {0, 0}, "pDescricao53", Simples},
    {37, SomaCampo, 53, {0, 0}, "", Dinheiro},
    {38, Nada, 0, {0, 0}, "", SoZero},
    {39, Nada, 0, {0, 0}, "", SoZero},
    {40, SomaEventos, 0, {5023, 0}, "", Dinheiro},
    {41, SomaEventos, 0, {5020, 0}, "", Dinheiro},
    {42, Nada, 0, {0, 0}, "", NaoImpresso},
}};

// The structure-code groups.
constexpr std::array<std::string_view, 4> GrupoLicencaMaternidade = {"05.15.01.01", "05.15.07.01", "04.05.01.01",
                                                                     "04.05.07.01"};
constexpr std::array<std::string_view, 6> GrupoAvos13Salario = {"05.12.01.01", "05.12.07.01", "04.01.01.01",
                                                                "04.01.07.01", "04.02.01.01", "04.02.07.01"};
constexpr std::array<std::string_view, 2> GrupoAvos13Indenizado = {"05.13.01.01", "05.13.07.01"};
constexpr int CampoDoSlot5 = 32;

const std::string MascaraDinheiroPadrao = "M";
const std::string MascaraHorasPadrao = "H";

template <std::size_t N>
bool NoGrupo(const std::array<std::string_view, N>& Grupo, const std::string& Codigo)
{
    for (std::string_view Item : Grupo) {
        if (Item == Codigo) {
            return true;
        }
    }
    return false;
}

// A number slot as it stands: never touched since the reset (the integer 0), or a double.
struct TNumero {
    // Tells an untouched slot from one that was given the value 0. Both count as zero for money,
    // but only a written one has its text made by FloatToStr.
    bool Real = false;
    double Valor = 0;

    bool AcimaDeZero() const { return Real && Valor > 0; }
    bool IgualAZero() const { return !Real || Valor == 0; }
    std::string Texto() const { return Real ? FloatToStr(Valor) : "0"; }
    void Somar(double Parcela)
    {
        // The first sum makes the slot a double even when Parcela is 0.
        Valor = (Real ? Valor : 0.0) + Parcela;
        Real = true;
    }
    void Guardar(double Novo)
    {
        Valor = Novo;
        Real = true;
    }
};

// A whole decimal number with an optional sign within 32 bits; anything else, blanks included, is not one.
std::optional<std::int32_t> NumeroInteiro(const std::string& Texto)
{
    std::size_t I = 0;
    bool Negativo = false;
    if (I < Texto.size() && (Texto[I] == '-' || Texto[I] == '+')) {
        Negativo = Texto[I] == '-';
        ++I;
    }
    // An empty text or a lone sign has no digits to read.
    if (I == Texto.size()) {
        return std::nullopt;
    }
    std::int64_t Valor = 0;
    for (; I < Texto.size(); ++I) {
        if (Texto[I] < '0' || Texto[I] > '9') {
            return std::nullopt;
        }
        Valor = Valor * 10 + (Texto[I] - '0');
        // Checking after each digit keeps Valor small enough that the next multiplication cannot
        // overflow 64 bits, however long the text is. The limit is one above the largest 32-bit
        // value because the sign is applied later, which lets "-2147483648" through.
        if (Valor > 2147483648LL) {
            return std::nullopt;
        }
    }
    if (Negativo) {
        Valor = -Valor;
    }
    // Catches 2147483648 without a minus sign, which the limit in the loop lets pass.
    if (Valor > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(Valor);
}

// At least two digits, zero-padded on the left, the sign kept.
std::string DoisDigitos(std::int32_t Valor)
{
    // Widened first because the absolute value of -2147483648 does not fit in 32 bits. As results,
    // 5 gives "05", -5 gives "-05" and 123 stays "123".
    const std::int64_t Absoluto = std::llabs(static_cast<std::int64_t>(Valor));
    std::string Digitos = std::to_string(Absoluto);
    if (Digitos.size() < 2) {
        Digitos.insert(0, 2 - Digitos.size(), '0');
    }
    return (Valor < 0 ? "-" : "") + Digitos;
}

std::string Parametro(const TEntradaModelo& Entrada, const std::string& Nome)
{
    const auto Item = Entrada.Parametros.find(Nome);
    return Item == Entrada.Parametros.end() ? std::string() : Item->second;
}

template <typename T>
T Ou(const std::optional<T>& Valor, T Padrao)
{
    return Valor ? *Valor : Padrao;
}

// Complementar is part of the key, so rows with the same two codes but a different Complementar
// make separate receipts. The lookups of names and pensions use the two codes alone.
struct TChave {
    std::int32_t CodigoEmpresa;
    std::int32_t CodigoFuncContr;
    std::string Complementar;
    bool operator==(const TChave&) const = default;
};

// Nulls are replaced before keys are compared, so a null code and a code of 0 fall into the same
// contract.
TChave ChaveDaLinha(const TLinhaModelo& Linha)
{
    return {Ou(Linha.CodigoEmpresa, 0), Ou(Linha.CodigoFuncContr, 0), Ou(Linha.Complementar, std::string())};
}

// One contract's slots, as they stand after its last row.
struct TContratoModelo {
    std::array<TNumero, 43> Numeros{};
    std::int32_t Dias = 0;
    std::int32_t AvosFerias = 0;
    // Kept apart from slot 3's own reference; the two are added only when the receipt is printed.
    double AvosLicMat = 0;
};

// Adds one row to its contract. The structure code may set a reference while the field and the
// event code feed sums, and these do not exclude each other: a row of field 29 and event 5022
// worth 100 adds 100 to slot 0 and also to slot 27.
void AcumularLinha(const TEntradaModelo& Entrada, const TChave& Chave, const TLinhaModelo& Linha,
                   TContratoModelo& Contrato)
{
    // A null field becomes 0, which no summing slot uses, so the row then adds to no field sum.
    const std::int32_t Campo = Ou(Linha.CampoRescisao, 0);
    const std::int32_t Evento = Ou(Linha.CodigoEvento, 0);
    const std::string Codigo = Ou(Linha.CodigoEstrut, std::string());
    const double Valor = Ou(Linha.ValorEvento, 0.0);
    const double Referencia = Ou(Linha.ReferEvento, 0.0);

    if (NoGrupo(GrupoLicencaMaternidade, Codigo)) {
        // Once an answer is above zero it is kept and the function is not called again for this
        // contract. Until then, each further row of the group asks again, with its own DATARESC.
        if (!(Contrato.AvosLicMat > 0)) {
            const TDateTime Data = Ou(Linha.DATARESC, 0.0);
            Contrato.AvosLicMat =
                Entrada.AvosLicMat ? Entrada.AvosLicMat(Chave.CodigoEmpresa, Chave.CodigoFuncContr, Data) : 0;
        }
    } else if (NoGrupo(GrupoAvos13Salario, Codigo)) {
        // The first reference above zero stays, and one at or below zero gives way to the next:
        // references of 0, 5 and 7 leave 5.
        if (!Contrato.Numeros[3].AcimaDeZero()) {
            Contrato.Numeros[3].Guardar(Referencia);
        }
    }
    // Follows the same rule as slot 3, but counts only rows of field 32.
    if (Campo == CampoDoSlot5 && NoGrupo(GrupoAvos13Indenizado, Codigo) && !Contrato.Numeros[5].AcimaDeZero()) {
        Contrato.Numeros[5].Guardar(Referencia);
    }
    for (const TSlotModelo& Slot : TabelaSlots) {
        // Without the test for 0, a null event code would match the 0 that fills the unused place
        // in {5023, 0} and be added to slot 40.
        const bool DoEvento = Evento != 0 && (Slot.Eventos[0] == Evento || Slot.Eventos[1] == Evento);
        if (Slot.Conteudo == SomaCampo && Slot.Campo == Campo) {
            Contrato.Numeros[static_cast<std::size_t>(Slot.Slot)].Somar(Valor);
        } else if (Slot.Conteudo == SomaReferencia && Slot.Campo == Campo) {
            Contrato.Numeros[static_cast<std::size_t>(Slot.Slot)].Somar(Referencia);
        } else if (Slot.Conteudo == SomaEventos && DoEvento) {
            Contrato.Numeros[static_cast<std::size_t>(Slot.Slot)].Somar(Valor);
        }
    }
}

// Makes one receipt from a contract's finished numbers. LinhaImpressao is left for the caller to
// set, as the row position is not known here.
TReciboEsperado Imprimir(const TEntradaModelo& Entrada, const TContratoModelo& Contrato, int Copias,
                         const std::string& NomeMae, const std::string& CodigoSaque, const TChave& Chave)
{
    TReciboEsperado Recibo;
    Recibo.Copias = Copias;
    Recibo.NomeMae = NomeMae;
    Recibo.CodigoSaque = CodigoSaque;
    const auto Pensao = Entrada.Pensoes.find({Chave.CodigoEmpresa, Chave.CodigoFuncContr});
    // A missing, zero or negative pension sum leaves PercValor empty.
    if (Pensao != Entrada.Pensoes.end() && Pensao->second > 0) {
        Recibo.PercValor = FormatFloat("#,#00.0000", Pensao->second);
    }
    // Only the exact text "0" selects "0,00"; any other text, or a missing parameter, prints zero
    // amounts as a single blank. The comma is fixed here and does not follow Entrada.Formato.
    const std::string TextoZero = Parametro(Entrada, "pListarZerados") == "0" ? "0,00" : " ";
    for (const TSlotModelo& Slot : TabelaSlots) {
        // Has to come before the write to Recibo.C, which has 42 places against the table's 43
        // rows: slot 42 would fall outside it.
        if (Slot.Impressao == NaoImpresso) {
            continue;
        }
        const TNumero& Numero = Contrato.Numeros[static_cast<std::size_t>(Slot.Slot)];
        std::string Texto;
        switch (Slot.Impressao) {
        // A zero amount loses the mask altogether, whether the slot was untouched or its sum came
        // to 0.
        case Dinheiro: Texto = Numero.IgualAZero() ? TextoZero : MascaraDinheiroPadrao + Numero.Texto(); break;
        // Hours keep their mask at zero, so an untouched slot 16 prints "H0".
        case Horas: Texto = MascaraHorasPadrao + Numero.Texto(); break;
        // An untouched reference counts as 0, so the leave figure still shows by itself; a
        // reference of 6 and a leave figure of 4 print their sum, 10.
        case Avos: Texto = FloatToStr((Numero.Real ? Numero.Valor : 0.0) + Contrato.AvosLicMat); break;
        case SoZero: Texto = TextoZero; break;
        case Simples:
            if (Slot.Conteudo == DiasSaldo) {
                Texto = std::to_string(Contrato.Dias);
            } else if (Slot.Conteudo == AvosFerias) {
                Texto = std::to_string(Contrato.AvosFerias);
            } else if (Slot.Conteudo == Descricao) {
                Texto = Parametro(Entrada, std::string(Slot.Parametro));
            } else {
                // Only slot 5 gets here.
                Texto = Numero.Texto();
            }
            break;
        case NaoImpresso: break;
        }
        Recibo.C[static_cast<std::size_t>(Slot.Slot)] = Texto;
    }
    return Recibo;
}

}  // namespace

int TResultadoModelo::CopiasImpressas() const
{
    int Total = 0;
    for (const TReciboEsperado& Recibo : Recibos) {
        Total += Recibo.Copias;
    }
    return Total;
}

// Takes each unbroken run of rows with equal keys as one contract and makes its receipt after the
// last of them. Rows are not sorted or regrouped, so a key that comes back after another one
// starts a new receipt. A failure or a stop returns the receipts finished so far.
TResultadoModelo CalcularRecibos(const TEntradaModelo& Entrada)
{
    // Lives until the function returns, so it spans every call to Imprimir.
    const TFormatoNumerosTemporario Formato(Entrada.Formato);
    TResultadoModelo Resultado;
    // The copy count is read as the class library reads a number, past any leading blanks.
    const std::string TextoCopias = Parametro(Entrada, "pCopias");
    // For an empty or all-blank text the search gives npos; taking the smaller value turns that
    // into the text's size, a start that substr accepts.
    const std::size_t Inicio = std::min(TextoCopias.find_first_not_of(' '), TextoCopias.size());
    // Anything that is not a whole number, and any number below 1, counts as one copy: "3" gives
    // 3, while "-2", "3x" and "3 " give 1.
    const int Copias = std::max(1, NumeroInteiro(TextoCopias.substr(Inicio)).value_or(1));
    const int TotalLinhas = static_cast<int>(Entrada.Linhas.size());

    int Primeira = 0;  // 0-based first row of the contract being read
    while (Primeira < TotalLinhas) {
        const TChave Chave = ChaveDaLinha(Entrada.Linhas[static_cast<std::size_t>(Primeira)]);
        int Ultima = Primeira;
        // For keys A, A, B the first pass ends with Primeira 0 and Ultima 1, and the next contract
        // starts at 2.
        while (Ultima + 1 < TotalLinhas &&
               ChaveDaLinha(Entrada.Linhas[static_cast<std::size_t>(Ultima + 1)]) == Chave) {
            ++Ultima;
        }

        // The day counts, AvosFeriasProp and CodigoSaque come from this first row alone; other
        // values in later rows of the contract have no effect.
        const TLinhaModelo& Cabecalho = Entrada.Linhas[static_cast<std::size_t>(Primeira)];
        const TContrato Contrato = {Ou(Cabecalho.CodigoEmpresa, 0), Ou(Cabecalho.CodigoFuncContr, 0)};
        std::string NomeMae;
        const auto Nome = Entrada.NomesMae.find(Contrato);
        if (Nome != Entrada.NomesMae.end()) {
            // Only a contract found in NomesMae reaches this test; one that is not found still
            // gets a receipt, with an empty name. Falha sets this ending apart from a stop, and
            // since the test comes first, a contract that meets both ends as a failure.
            if (Entrada.ColunasDependente < 2) {
                Resultado.Falha = true;
                return Resultado;
            }
            NomeMae = Nome->second;
        }
        TContratoModelo Slots;
        // A readable but null DiasSaldoSalario gives 0 days; DiasTrab steps in only when the value
        // is unreadable.
        Slots.Dias = Cabecalho.DiasSaldoSalarioLegivel ? Ou(Cabecalho.DiasSaldoSalario, 0) : Ou(Cabecalho.DiasTrab, 0);
        Slots.AvosFerias = Ou(Cabecalho.AvosFeriasProp, 0);
        const std::int32_t Saque = Ou(Cabecalho.CodigoSaque, 0);
        // A null code prints like 0, as "NÃO", while 1 prints as "01".
        const std::string CodigoSaque = Saque == 0 ? "NÃO" : DoisDigitos(Saque);

        for (int Linha = Primeira; Linha <= Ultima; ++Linha) {
            AcumularLinha(Entrada, Chave, Entrada.Linhas[static_cast<std::size_t>(Linha)], Slots);
        }
        // The receipt prints after the progress call of its last row; a stop there leaves it out.
        if (Entrada.PararNoProgresso > 0 && Entrada.PararNoProgresso <= Ultima + 1) {
            return Resultado;
        }
        TReciboEsperado Recibo = Imprimir(Entrada, Slots, Copias, NomeMae, CodigoSaque, Chave);
        Recibo.LinhaImpressao = Ultima + 1;
        Resultado.Recibos.push_back(std::move(Recibo));
        Primeira = Ultima + 1;
    }
    return Resultado;
}

namespace {

// Keeps a null as a null, where CalcularRecibos reads it as 0 or empty text. Integers of 32 bits
// are widened to 64 before they go into the Variant.
template <typename T>
Variant ValorOuNulo(const std::optional<T>& Valor)
{
    if (!Valor) {
        return Variant::Nulo();
    }
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return Variant(static_cast<std::int64_t>(*Valor));
    } else {
        return Variant(*Valor);
    }
}

}  // namespace

std::unique_ptr<TDataSetMemoria> DataSetDoModelo(const std::vector<TLinhaModelo>& Linhas)
{
    std::vector<TColuna> Colunas = ColunasPrincipais();
    bool Ilegivel = false;
    // This pass must finish before any row is built, because one unreadable row changes how the
    // column is written in all of them.
    for (const TLinhaModelo& Linha : Linhas) {
        Ilegivel = Ilegivel || !Linha.DiasSaldoSalarioLegivel;
    }
    if (Ilegivel) {
        // Index 3 is DiasSaldoSalario, the fourth value of every row pushed below; moving either
        // one means moving the other.
        Colunas[3].Tipo = TTipoCampo::Texto;
    }
    std::vector<TDataSetMemoria::TLinha> Valores;
    for (const TLinhaModelo& L : Linhas) {
        Variant Dias = ValorOuNulo(L.DiasSaldoSalario);
        if (!L.DiasSaldoSalarioLegivel) {
            Dias = Variant("n/d");
        } else if (Ilegivel && L.DiasSaldoSalario) {
            // In a text column a readable 30 becomes "30", while a null stays null.
            Dias = Variant(std::to_string(*L.DiasSaldoSalario));
        }
        Valores.push_back({ValorOuNulo(L.CodigoEmpresa), ValorOuNulo(L.CodigoFuncContr), ValorOuNulo(L.Complementar),
                           Dias, ValorOuNulo(L.DiasTrab), ValorOuNulo(L.CodigoSaque), ValorOuNulo(L.AvosFeriasProp),
                           ValorOuNulo(L.TipoEvento), ValorOuNulo(L.CampoRescisao), ValorOuNulo(L.CodigoEvento),
                           ValorOuNulo(L.CodigoEstrut), ValorOuNulo(L.ValorEvento), ValorOuNulo(L.ReferEvento),
                           ValorOuNulo(L.DATARESC)});
    }
    return std::make_unique<TDataSetMemoria>(std::move(Colunas), std::move(Valores));
}

// Walks the printed copies in step with the expected receipts, each receipt covering as many
// neighbouring copies as its Copias says.
std::vector<std::string> Divergencias(const TResultadoModelo& Esperado,
                                      const std::vector<std::map<std::string, std::string>>& Secoes12,
                                      const std::vector<int>& Linhas12, bool RunCompleta)
{
    std::vector<std::string> Diferencas;
    // A found text is put in quotes and the mark for a missing parameter is not, so a missing
    // parameter never passes for an expected empty text.
    const auto Texto = [](const std::map<std::string, std::string>& Parametros, const std::string& Nome) {
        const auto Item = Parametros.find(Nome);
        return Item == Parametros.end() ? std::string("<ausente>") : "\"" + Item->second + "\"";
    };
    const auto Comparar = [&](std::size_t Copia, const std::map<std::string, std::string>& Parametros,
                              const std::string& Nome, const std::string& Esperada) {
        const std::string Obtida = Texto(Parametros, Nome);
        if (Obtida != "\"" + Esperada + "\"") {
            Diferencas.push_back("cópia " + std::to_string(Copia + 1) + ", " + Nome + ": esperado \"" + Esperada +
                                 "\", impresso " + Obtida);
        }
    };
    const std::size_t Previstas = static_cast<std::size_t>(Esperado.CopiasImpressas());
    // Too many copies are always a difference; too few are one only when RunCompleta is true.
    if (Secoes12.size() > Previstas || (RunCompleta && Secoes12.size() != Previstas)) {
        Diferencas.push_back("cópias impressas: " + std::to_string(Secoes12.size()) + ", esperadas " +
                             std::to_string(Previstas));
    }
    std::size_t Copia = 0;
    for (const TReciboEsperado& Recibo : Esperado.Recibos) {
        // Copia runs on from one receipt to the next: with two copies each, the second receipt
        // starts at Secoes12[2]. The loop ends with the printed copies, so absent ones are
        // reported by the count above and not parameter by parameter.
        for (int N = 0; N < Recibo.Copias && Copia < Secoes12.size(); ++N, ++Copia) {
            const auto& Parametros = Secoes12[Copia];
            for (int I = 0; I < QuantidadeParametrosC; ++I) {
                Comparar(Copia, Parametros, "C" + std::to_string(I), Recibo.C[static_cast<std::size_t>(I)]);
            }
            Comparar(Copia, Parametros, "pNomeMae", Recibo.NomeMae);
            Comparar(Copia, Parametros, "pCodigoSaque", Recibo.CodigoSaque);
            Comparar(Copia, Parametros, "pPercValor", Recibo.PercValor);
            // Copies beyond the end of Linhas12 skip only the row check.
            if (Copia < Linhas12.size() && Linhas12[Copia] != Recibo.LinhaImpressao) {
                Diferencas.push_back("cópia " + std::to_string(Copia + 1) + ": impressa na linha " +
                                     std::to_string(Linhas12[Copia]) + ", esperada " +
                                     std::to_string(Recibo.LinhaImpressao));
            }
        }
    }
    return Diferencas;
}

}  // namespace modelo
