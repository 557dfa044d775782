/*
 * Filters a data set down to the rows of the chosen contracts. AvancarLinha moves the base on to
 * the next row whose key is in the set, and LerLinha copies that row. The constructor runs through
 * the base once to count the rows kept, then positions the cursor on row 1.
 */
#include "refhost/servir/DataSetSelecionado.h"

#include <utility>

namespace {

int IndiceExigido(const TDataSet& DataSet, const char* Nome)
{
    const int Indice = DataSet.IndiceCampo(Nome);
    if (Indice < 0) {
        throw Exception(std::string("A consulta não tem a coluna ") + Nome + ", que distingue um contrato do outro.");
    }
    return Indice;
}

// A null reads as the empty text, as the receipt reads it.
std::string TextoDe(const TDataSet& DataSet, int Indice) { return DataSet.Fields(Indice).AsString(); }

}  // namespace

// The columns are looked up by name on every call, while Escolhida uses indexes found once. Both
// fill the key in the same order, so the keys can be compared.
TChaveContrato ChaveDaLinha(const TDataSet& DataSet)
{
    return {TextoDe(DataSet, IndiceExigido(DataSet, "CodigoEmpresa")),
            TextoDe(DataSet, IndiceExigido(DataSet, "CodigoFuncContr")),
            TextoDe(DataSet, IndiceExigido(DataSet, "Complementar"))};
}

// FBase is declared before the indexes and so is set when they are looked up; a missing column
// raises before any row is read.
TDataSetSelecionado::TDataSetSelecionado(std::unique_ptr<TDataSet> Base, std::set<TChaveContrato> Escolhidos)
    : TDataSetCursor("na seleção de contratos"),
      FBase(std::move(Base)),
      FEscolhidos(std::move(Escolhidos)),
      FEmpresa(IndiceExigido(*FBase, "CodigoEmpresa")),
      FContrato(IndiceExigido(*FBase, "CodigoFuncContr")),
      FComplementar(IndiceExigido(*FBase, "Complementar"))
{
    std::vector<std::string> Nomes;
    Nomes.reserve(static_cast<std::size_t>(FBase->FieldCount()));
    for (int I = 0; I < FBase->FieldCount(); ++I) {
        Nomes.push_back(FBase->NomeCampo(I));
    }
    DefinirColunas(std::move(Nomes));
    Recomecar();
    while (AvancarLinha()) {
        ++FTotal;
    }
    Posicionar(1);
}

TDataSetSelecionado::~TDataSetSelecionado() = default;

bool TDataSetSelecionado::Escolhida() const
{
    return FEscolhidos.contains(
        {TextoDe(*FBase, FEmpresa), TextoDe(*FBase, FContrato), TextoDe(*FBase, FComplementar)});
}

// Only leaves a note: the base goes back to its first row at the next AvancarLinha.
void TDataSetSelecionado::Recomecar() { FNoInicio = true; }

bool TDataSetSelecionado::AvancarLinha()
{
    // The first call must not step, or the first row would be lost. With rows A, B, A, C and only
    // A chosen, the calls stop at rows 1 and 3, then return false, so FTotal is 2.
    if (FNoInicio) {
        FBase->First();
        FNoInicio = false;
    } else if (!FBase->Eof()) {
        FBase->Next();
    }
    while (!FBase->Eof() && !Escolhida()) {
        FBase->Next();
    }
    return !FBase->Eof();
}

void TDataSetSelecionado::LerLinha(std::vector<Variant>& Linha)
{
    for (std::size_t I = 0; I < Linha.size(); ++I) {
        // The constructor copied the names in the base's order, so the indexes are the same on
        // both sides.
        Linha[I] = FBase->ValorCampo(static_cast<int>(I));
    }
}
