/*
 * Numbers the copies of a contract by comparing the key columns at each page's first section with
 * those of the page before.
 */
#include "refhost/leiaute/Vias.h"

#include "platform/Formatacao.h"

namespace {

std::string TextoDoCampo(const TDataSet& DataSet, const char* Nome)
{
    const int Indice = DataSet.IndiceCampo(Nome);
    return Indice < 0 ? std::string() : DataSet.Fields(Indice).AsString();
}

}  // namespace

std::string TVia::Texto() const { return Numero < 1 ? std::string() : IntToStr(Numero) + "ª via"; }

std::string TVia::TextoComplementar() const { return Complementar ? "RESCISÃO COMPLEMENTAR" : std::string(); }

const TVia& TContagemVias::Secao(const TDataSet& DataSet)
{
    if (FPaginaAberta) {
        return FVia;
    }
    FPaginaAberta = true;
    TChave Chave{TextoDoCampo(DataSet, "CodigoEmpresa"), TextoDoCampo(DataSet, "CodigoFuncContr"),
                 TextoDoCampo(DataSet, "Complementar")};
    // Pages of contracts A, A, B, A give 1, 2, 1, 1: only the previous page's key is kept, so a
    // contract that comes back starts over.
    FVia.Numero = FVia.Numero > 0 && Chave == FChave ? FVia.Numero + 1 : 1;
    // Blanks alone do not make a termination complementary.
    FVia.Complementar = Chave.Complementar.find_first_not_of(" \t") != std::string::npos;
    FChave = std::move(Chave);
    return FVia;
}
