/*
 * Supplies the behaviour a report plug-in inherits: hooks that do nothing until a subclass
 * overrides them, and section printing passed straight to the host report. The report pointer is
 * checked once, at construction, so later calls through it need no null test.
 */
#include "host/Relatorio.h"

// Out-of-line destructors anchor each class's type information in nhost, so class tests hold across modules.
TnpqParamItem::~TnpqParamItem() = default;
TnpqQuery::~TnpqQuery() = default;
TnpqPowerParam::~TnpqPowerParam() = default;
TnpqPowerQuery::~TnpqPowerQuery() = default;
TnrwReport::~TnrwReport() = default;
TnDMReport::~TnDMReport() = default;
TWinControl::~TWinControl() = default;
void TWinControl::RelatorioConfigurado(TnrwBaseDll& /*Relatorio*/) {}
TnrwBaseDllClass::~TnrwBaseDllClass() = default;

// A null ARep raises before FRep is set, so no object ever exists without a report. Only the
// pointer is kept: the report must outlive this object.
TnrwBaseDll::TnrwBaseDll(TnrwReport* ARep) : FRep(&ExigirObjetoHost(ARep, "TnrwBaseDll.Create")) {}

TnrwBaseDll::~TnrwBaseDll() = default;

void TnrwBaseDll::CriarListaSectionsParaZebrar() {}
void TnrwBaseDll::CriarListaSectionsTrocaCor() {}
void TnrwBaseDll::RepInterno(TnDMReport* /*Relatorio*/) {}
void TnrwBaseDll::ImprimirInterno() {}
void TnrwBaseDll::DoParamChange(TObject* /*Sender*/, TnpqParamItem* /*AParam*/) {}
void TnrwBaseDll::DoParamEnter(TObject* /*Sender*/, TnpqParamItem* /*AParam*/) {}
void TnrwBaseDll::DoParamExit(TObject* /*Sender*/, TnpqParamItem* /*AParam*/) {}
void TnrwBaseDll::DoZebradoBeforeSection(TObject* /*Sender*/, std::int32_t /*Secao*/) {}
void TnrwBaseDll::DepoisConfigurar(TWinControl* AParent)
{
    // Without a parent control there is nobody to tell, so null just skips the notice.
    if (AParent != nullptr) {
        AParent->RelatorioConfigurado(*this);
    }
}
void TnrwBaseDll::AntesConfigurar(TWinControl* /*AParent*/) {}

void TnrwBaseDll::RepPrintSection(std::int32_t Secao) { FRep->RepPrintSection(Secao); }
