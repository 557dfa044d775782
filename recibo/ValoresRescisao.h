// ValoresRescisao, the 43 value slots of the receipt being read, and the one table that says, slot by slot, what
// fills each, whether a new contract resets it and how it is printed. The table reads like the termination form's
// field list; the reset, the header, the event step and the field output all take their slots from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Variant.h"

constexpr int QuantidadeSlots = 43;   // indices 0 to 42
constexpr int QuantidadeCampos = 42;  // C0 to C41; slot 42 is never printed

using TValoresRescisao = std::array<Variant, QuantidadeSlots>;

// What fills a slot.
enum class TConteudoSlot {
    Campo,             // the sum of ValorEvento over the rows of a termination-form field
    ReferenciasCampo,  // the sum of ReferEvento over the rows of a termination-form field
    CodigosEvento,     // the sum of ValorEvento over the rows of one or two event codes, whatever their field
    DiasSaldoSalario,  // the contract's salary-balance days, from its first row
    AvosFeriasProp,    // the contract's proportional vacation twelfths, from its first row
    Avos13Salario,     // the 13th salary's twelfths: the first reference above 0 of some structure codes' rows
    Avos13Indenizado,  // the indemnified 13th salary's twelfths: the same, for rows of field 32 only
    Descricao,         // the text of a report parameter, loaded once per run
    Nada,              // nothing: empty, or 0 from the reset only
};

// How a slot is printed as its C parameter.
enum class TClasseSlot {
    Valor,        // money: the money mask when not 0, else the zero text
    Simples,      // the plain text of the value
    Horas,        // the hours mask, also for 0
    Avos,         // plain text of the slot plus the contract's maternity-leave twelfths
    SoZero,       // the zero text, always
    NaoImpresso,  // no parameter
};

struct TSlot {
    TConteudoSlot Conteudo;
    // Campo, ReferenciasCampo and Avos13Indenizado: the field number; CodigosEvento: the event codes (0 for none).
    std::array<std::int32_t, 2> Numeros;
    std::string_view Parametro;  // Descricao: the report parameter
    bool Reiniciado;             // set to the integer 0 when a contract begins
    TClasseSlot Impressao;
};

// Indexed by slot. Slot 38 stays empty for the whole run, left out of the reset like the descriptions; slot 39 holds
// only the reset's 0; slot 42 is never written. Field 46 has no slot: slot 27 is fed by event codes instead.
namespace tabela_slots {
using enum TConteudoSlot;
using enum TClasseSlot;
constexpr bool Reinicia = true;
constexpr bool Mantem = false;

inline constexpr std::array<TSlot, QuantidadeSlots> Slots = {{
    /*  0 */ {Campo, {29, 0}, {}, Reinicia, Valor},
    /*  1 */ {DiasSaldoSalario, {}, {}, Reinicia, Simples},
    /*  2 */ {Campo, {30, 0}, {}, Reinicia, Valor},
    /*  3 */ {Avos13Salario, {}, {}, Reinicia, Avos},
    /*  4 */ {Campo, {31, 0}, {}, Reinicia, Valor},
    /*  5 */ {Avos13Indenizado, {32, 0}, {}, Reinicia, Simples},
    /*  6 */ {Campo, {32, 0}, {}, Reinicia, Valor},
    /*  7 */ {Campo, {33, 0}, {}, Reinicia, Valor},
    /*  8 */ {AvosFeriasProp, {}, {}, Reinicia, Simples},
    /*  9 */ {Campo, {34, 0}, {}, Reinicia, Valor},
    /* 10 */ {Campo, {35, 0}, {}, Reinicia, Valor},
    /* 11 */ {DiasSaldoSalario, {}, {}, Reinicia, Simples},
    /* 12 */ {Campo, {36, 0}, {}, Reinicia, Valor},
    /* 13 */ {Campo, {37, 0}, {}, Reinicia, Valor},
    /* 14 */ {Campo, {38, 0}, {}, Reinicia, Valor},
    /* 15 */ {Campo, {39, 0}, {}, Reinicia, Valor},
    /* 16 */ {ReferenciasCampo, {40, 0}, {}, Reinicia, Horas},
    /* 17 */ {Campo, {40, 0}, {}, Reinicia, Valor},
    /* 18 */ {Campo, {41, 0}, {}, Reinicia, Valor},
    /* 19 */ {Descricao, {}, "pDescricao42", Mantem, Simples},
    /* 20 */ {Campo, {42, 0}, {}, Reinicia, Valor},
    /* 21 */ {Descricao, {}, "pDescricao43", Mantem, Simples},
    /* 22 */ {Campo, {43, 0}, {}, Reinicia, Valor},
    /* 23 */ {Descricao, {}, "pDescricao44", Mantem, Simples},
    /* 24 */ {Campo, {44, 0}, {}, Reinicia, Valor},
    /* 25 */ {Descricao, {}, "pDescricao45", Mantem, Simples},
    /* 26 */ {Campo, {45, 0}, {}, Reinicia, Valor},
    /* 27 */ {CodigosEvento, {5021, 5022}, {}, Reinicia, Valor},
    /* 28 */ {Campo, {47, 0}, {}, Reinicia, Valor},
    /* 29 */ {Campo, {48, 0}, {}, Reinicia, Valor},
    /* 30 */ {Campo, {49, 0}, {}, Reinicia, Valor},
    /* 31 */ {Campo, {50, 0}, {}, Reinicia, Valor},
    /* 32 */ {Descricao, {}, "pDescricao51", Mantem, Simples},
    /* 33 */ {Campo, {51, 0}, {}, Reinicia, Valor},
    /* 34 */ {Descricao, {}, "pDescricao52", Mantem, Simples},
    /* 35 */ {Campo, {52, 0}, {}, Reinicia, Valor},
    /* 36 */ {Descricao, {}, "pDescricao53", Mantem, Simples},
    /* 37 */ {Campo, {53, 0}, {}, Reinicia, Valor},
    /* 38 */ {Nada, {}, {}, Mantem, SoZero},
    /* 39 */ {Nada, {}, {}, Reinicia, SoZero},
    /* 40 */ {CodigosEvento, {5023, 0}, {}, Reinicia, Valor},
    /* 41 */ {CodigosEvento, {5020, 0}, {}, Reinicia, Valor},
    /* 42 */ {Nada, {}, {}, Mantem, NaoImpresso},
}};
}  // namespace tabela_slots

using tabela_slots::Slots;

constexpr const TSlot& Slot(int Indice) { return Slots[static_cast<std::size_t>(Indice)]; }

// The first slot after Depois filled with that content; -1 when none is.
constexpr int SlotDe(TConteudoSlot Conteudo, int Depois = -1)
{
    for (int Indice = Depois + 1; Indice < QuantidadeSlots; ++Indice) {
        if (Slot(Indice).Conteudo == Conteudo) {
            return Indice;
        }
    }
    return -1;
}

// The header slots and the two reference slots, by what fills them.
constexpr int SlotDiasSaldoSalario = SlotDe(TConteudoSlot::DiasSaldoSalario);
constexpr int SlotDiasSaldoSalarioRepetido = SlotDe(TConteudoSlot::DiasSaldoSalario, SlotDiasSaldoSalario);
constexpr int SlotAvosFeriasProp = SlotDe(TConteudoSlot::AvosFeriasProp);
constexpr int SlotAvos13Salario = SlotDe(TConteudoSlot::Avos13Salario);
constexpr int SlotAvos13Indenizado = SlotDe(TConteudoSlot::Avos13Indenizado);
// The field whose rows may fill SlotAvos13Indenizado, inside that field's case of the field switch.
constexpr std::int32_t CampoDoAvos13Indenizado = Slot(SlotAvos13Indenizado).Numeros[0];

// The field switch, written out as plain data: the slots of each termination-form field, where its amounts are
// summed and, for field 40 only, its references; -1 where there is none. Fields before 29 and after 53 have no slots. Written by hand, not derived from the slot
// table at compile time: g++ 12 at -O1 and above put such a derived table into the object file with wrong slots
// while the compile-time value, and so every static_assert, was right. A test holds it to the slot table.
struct TCasoCampo {
    std::int8_t SlotValor;
    std::int8_t SlotReferencia;
};

constexpr std::int32_t PrimeiroCampo = 29;
constexpr std::int32_t UltimoCampo = 53;
inline constexpr std::array<TCasoCampo, UltimoCampo - PrimeiroCampo + 1> CasosPorCampo = {{
    /* 29 */ {0, -1},
    /* 30 */ {2, -1},
    /* 31 */ {4, -1},
    /* 32 */ {6, -1},
    /* 33 */ {7, -1},
    /* 34 */ {9, -1},
    /* 35 */ {10, -1},
    /* 36 */ {12, -1},
    /* 37 */ {13, -1},
    /* 38 */ {14, -1},
    /* 39 */ {15, -1},
    /* 40 */ {17, 16},
    /* 41 */ {18, -1},
    /* 42 */ {20, -1},
    /* 43 */ {22, -1},
    /* 44 */ {24, -1},
    /* 45 */ {26, -1},
    /* 46 */ {-1, -1},
    /* 47 */ {28, -1},
    /* 48 */ {29, -1},
    /* 49 */ {30, -1},
    /* 50 */ {31, -1},
    /* 51 */ {33, -1},
    /* 52 */ {35, -1},
    /* 53 */ {37, -1},
}};

// The slots of a field's rows; {-1, -1} for a field outside the form's numbered payments and deductions.
constexpr TCasoCampo CasoDoCampo(std::int32_t CampoRescisao)
{
    if (CampoRescisao < PrimeiroCampo || CampoRescisao > UltimoCampo) {
        return {-1, -1};
    }
    return CasosPorCampo[static_cast<std::size_t>(CampoRescisao - PrimeiroCampo)];
}

// The event codes whose amounts are summed into a slot of their own, whatever the row's field: the CodigosEvento
// rows of the slot table, written out (a test holds them to it).
struct TSomaCodigoEvento {
    std::int32_t CodigoEvento;
    int Slot;
};
inline constexpr std::array<TSomaCodigoEvento, 4> SomasCodigoEvento = {{
    {5021, 27},
    {5022, 27},
    {5023, 40},
    {5020, 41},
}};

// The checks a reader would make against the form, made once by the compiler.
static_assert(SlotDiasSaldoSalario == 1 && SlotDiasSaldoSalarioRepetido == 11 && SlotAvosFeriasProp == 8);
static_assert(SlotAvos13Salario == 3 && SlotAvos13Indenizado == 5);
static_assert(Slot(QuantidadeCampos).Impressao == TClasseSlot::NaoImpresso);

// The template sections of one printed copy, in print order. The first four print through the report object before
// the copy's C0..C41 are set (the pension percentage just before the last of them); the last two through the host
// report after, so they are the ones that show the contract's values.
constexpr std::array<std::int32_t, 3> SecoesAntesDaPensao = {8, 9, 10};
constexpr std::int32_t SecaoDaPensao = 11;
constexpr std::array<std::int32_t, 2> SecoesDosValores = {12, 13};
