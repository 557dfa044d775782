// ValoresRescisao, the 43 value slots of the receipt being read, and the tables that say what each slot holds and
// how it is printed. The tables are written to be read side by side with the termination form's field list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Variant.h"

constexpr int QuantidadeSlots = 43;     // indices 0 to 42
constexpr int QuantidadeCampos = 42;    // C0 to C41; slot 42 is never printed

using TValoresRescisao = std::array<Variant, QuantidadeSlots>;

// The description slots: loaded once per run from report parameters, just before the slot of the field they name.
struct TSlotDescricao {
    int Slot;
    std::string_view Parametro;
};
constexpr std::array<TSlotDescricao, 7> SlotsDescricao = {{
    {19, "pDescricao42"},
    {21, "pDescricao43"},
    {23, "pDescricao44"},
    {25, "pDescricao45"},
    {32, "pDescricao51"},
    {34, "pDescricao52"},
    {36, "pDescricao53"},
}};

// Slots that the reset of a new contract leaves alone: the descriptions, and slot 38, which stays empty.
constexpr bool SlotPreservadoNoReinicio(int Slot)
{
    for (const TSlotDescricao& Descricao : SlotsDescricao) {
        if (Descricao.Slot == Slot) {
            return true;
        }
    }
    return Slot == 38;
}

// The field switch: the slot each termination-form field number sums its amounts into. Field 40 also sums its
// references into slot 16; field 32's reference reaches slot 5 through its structure code instead. Field 46 has
// no case: slot 27 is fed by event codes.
struct TCasoCampo {
    std::int32_t CampoRescisao;
    int SlotValor;
    int SlotReferencia;  // -1: the reference is not summed
};
constexpr std::array<TCasoCampo, 24> CasosCampo = {{
    {29, 0, -1},  {30, 2, -1},  {31, 4, -1},  {32, 6, -1},  {33, 7, -1},  {34, 9, -1},
    {35, 10, -1}, {36, 12, -1}, {37, 13, -1}, {38, 14, -1}, {39, 15, -1}, {40, 17, 16},
    {41, 18, -1}, {42, 20, -1}, {43, 22, -1}, {44, 24, -1}, {45, 26, -1}, {47, 28, -1},
    {48, 29, -1}, {49, 30, -1}, {50, 31, -1}, {51, 33, -1}, {52, 35, -1}, {53, 37, -1},
}};

constexpr std::optional<TCasoCampo> ProcurarCasoCampo(std::int32_t CampoRescisao)
{
    for (const TCasoCampo& Caso : CasosCampo) {
        if (Caso.CampoRescisao == CampoRescisao) {
            return Caso;
        }
    }
    return std::nullopt;
}

// Event codes whose amounts are summed into a slot of their own, whatever their field number.
struct TSomaCodigoEvento {
    std::int32_t CodigoEvento;
    int Slot;
};
constexpr std::array<TSomaCodigoEvento, 4> SomasCodigoEvento = {{
    {5021, 27},
    {5022, 27},
    {5023, 40},
    {5020, 41},
}};

// How each of C0 .. C41 is printed.
enum class TClasseSlot {
    Valor,     // money: the money mask when not 0, else the zero text
    Simples,   // the plain text of the value
    Horas,     // the hours mask, also for 0
    Avos,      // plain text of the slot plus the contract's maternity-leave twelfths
    SoZero,    // the zero text, always
};
constexpr std::array<TClasseSlot, QuantidadeCampos> ClassesSlot = [] {
    using enum TClasseSlot;
    std::array<TClasseSlot, QuantidadeCampos> Classes{};
    Classes.fill(Valor);
    for (int Slot : {1, 5, 8, 11, 19, 21, 23, 25, 32, 34, 36}) {
        Classes[static_cast<std::size_t>(Slot)] = Simples;
    }
    Classes[16] = Horas;
    Classes[3] = Avos;
    Classes[38] = SoZero;
    Classes[39] = SoZero;
    return Classes;
}();
