/*
 * Prepares the report's parameters when the receipt object is constructed, and completes the class
 * with a fixed version text, parameter events that do nothing and a configuration step left to the
 * base class.
 */
#include "recibo/zefoORReciboRescisao.h"

const TClasseDll<TzefoORReciboRescisao> ClasseReciboRescisao;

TzefoORReciboRescisao::TzefoORReciboRescisao(TnrwReport* ARep) : TnrwBaseDll(ARep)
{
    TnpqPowerParam& Params = ExigirObjetoHost(Rep().GetParams(), "TnrwReport.GetParams");
    // A report without pComLote gives null here and is left unchanged; otherwise the option starts
    // unticked and disabled.
    if (TnpqParamItem* ComLote = Params.ParamUnCheck("pComLote")) {
        ComLote->Marcado = false;
        ComLote->Habilitado = false;
    }
}

TzefoORReciboRescisao::~TzefoORReciboRescisao() = default;

std::string TzefoORReciboRescisao::Versao() { return "[versao: 1.0.27.1]"; }

void TzefoORReciboRescisao::DoParamChange(TObject* /*Sender*/, TnpqParamItem* /*AParam*/) {}
void TzefoORReciboRescisao::DoParamEnter(TObject* /*Sender*/, TnpqParamItem* /*AParam*/) {}
void TzefoORReciboRescisao::DoParamExit(TObject* /*Sender*/, TnpqParamItem* /*AParam*/) {}

void TzefoORReciboRescisao::DepoisConfigurar(TWinControl* AParent) { TnrwBaseDll::DepoisConfigurar(AParent); }
