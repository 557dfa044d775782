// The written-out field switch and event-code sums against the slot table they restate. Each field is read through
// a volatile, so the lookup reads the tables the object file holds, not values the compiler worked out itself: those
// are what the receipts get, and where an optimising build once went wrong.
#include <gtest/gtest.h>

#include <vector>

#include "recibo/ValoresRescisao.h"

namespace {

// The slot of the slot table with that content for that field; -1 when there is none.
int SlotDaTabela(TConteudoSlot Conteudo, std::int32_t Campo)
{
    for (int Indice = 0; Indice < QuantidadeSlots; ++Indice) {
        if (Slot(Indice).Conteudo == Conteudo && Slot(Indice).Numeros[0] == Campo) {
            return Indice;
        }
    }
    return -1;
}

TEST(ValoresRescisaoTest, CadaCampoDeMenos2A60TemOsSlotsDaTabela)
{
    int ComSlot = 0;
    for (std::int32_t Campo = -2; Campo <= 60; ++Campo) {
        SCOPED_TRACE("campo " + std::to_string(Campo));
        volatile std::int32_t Lido = Campo;
        const TCasoCampo Caso = CasoDoCampo(Lido);
        EXPECT_EQ(Caso.SlotValor, SlotDaTabela(TConteudoSlot::Campo, Campo));
        EXPECT_EQ(Caso.SlotReferencia, SlotDaTabela(TConteudoSlot::ReferenciasCampo, Campo));
        ComSlot += Caso.SlotValor >= 0 ? 1 : 0;
    }
    // Fields 29 to 53 but 46, as on the form.
    EXPECT_EQ(ComSlot, 24);
}

TEST(ValoresRescisaoTest, SomasPorCodigoSaoAsLinhasDeCodigosDaTabela)
{
    std::vector<std::pair<std::int32_t, int>> DaTabela;
    for (int Indice = 0; Indice < QuantidadeSlots; ++Indice) {
        if (Slot(Indice).Conteudo != TConteudoSlot::CodigosEvento) {
            continue;
        }
        for (const std::int32_t Codigo : Slot(Indice).Numeros) {
            if (Codigo != 0) {
                DaTabela.emplace_back(Codigo, Indice);
            }
        }
    }
    std::vector<std::pair<std::int32_t, int>> Escritas;
    for (std::size_t I = 0; I < SomasCodigoEvento.size(); ++I) {
        volatile std::size_t Lido = I;
        Escritas.emplace_back(SomasCodigoEvento[Lido].CodigoEvento, SomasCodigoEvento[Lido].Slot);
    }
    EXPECT_EQ(Escritas, DaTabela);
}

}  // namespace
