// The main query's rows of the contracts a clerk ticked, and no others: the plug-in prints the receipts of a
// selection exactly as it prints those of a whole query.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "refhost/dados/DataSetCursor.h"

// A contract as the receipt tells one from the next: company, contract and the complementary mark (empty for the
// termination itself), as texts.
struct TChaveContrato {
    std::string Empresa;
    std::string Contrato;
    std::string Complementar;

    auto operator<=>(const TChaveContrato&) const = default;
};

// The key of the data set's current row. Raises Exception when one of the three columns is missing.
TChaveContrato ChaveDaLinha(const TDataSet& DataSet);

// Reads Base forward and keeps the rows whose contract is in Escolhidos, counted once when it is made (the plug-in
// asks the count before its loop). Base stands on its first row, as a stored query opens; the object owns it.
class TDataSetSelecionado final : public TDataSetCursor {
public:
    TDataSetSelecionado(std::unique_ptr<TDataSet> Base, std::set<TChaveContrato> Escolhidos);
    ~TDataSetSelecionado() override;

    int RecordCount() const override { return FTotal; }

protected:
    void Recomecar() override;
    bool AvancarLinha() override;
    void LerLinha(std::vector<Variant>& Linha) override;

private:
    bool Escolhida() const;

    std::unique_ptr<TDataSet> FBase;
    std::set<TChaveContrato> FEscolhidos;
    int FEmpresa;
    int FContrato;
    int FComplementar;
    bool FNoInicio = true;
    int FTotal = 0;
};
