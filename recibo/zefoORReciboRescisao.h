// TzefoORReciboRescisao: the termination-receipt report class that the module registers with the host.
#pragma once

#include <cstdint>
#include <string>

#include "host/Relatorio.h"

struct TExecucaoRecibo;

class TzefoORReciboRescisao : public TnrwBaseDll {
public:
    // Keeps the host report and clears both flags of its parameter "pComLote", when the report has one.
    explicit TzefoORReciboRescisao(TnrwReport* ARep);
    ~TzefoORReciboRescisao() override;

    // Class-level: needs no object.
    static std::string Versao();

    // Prints every receipt of one print request.
    void ImprimirInterno() override;

    // Parameter notifications: the receipt has nothing to do on them.
    void DoParamChange(TObject* Sender, TnpqParamItem* AParam) override;
    void DoParamEnter(TObject* Sender, TnpqParamItem* AParam) override;
    void DoParamExit(TObject* Sender, TnpqParamItem* AParam) override;
    void DepoisConfigurar(TWinControl* AParent) override;

private:
    // Prints the receipt of the contract that has just ended, once per copy, and moves on to the next one.
    void ImprimirContrato(TExecucaoRecibo& Execucao, bool MaisLinhas);
    // The contract's judicial pension percentage as the receipt prints it, or "" when it has none.
    static std::string PegarPercPensao(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr);
};

// The class reference that the module registers.
extern const TClasseDll<TzefoORReciboRescisao> ClasseReciboRescisao;
