#include "host/Relatorio.h"

// Out-of-line destructors anchor each class's type information in nhost, so class tests hold across modules.
TnpqParamItem::~TnpqParamItem() = default;
TnpqQuery::~TnpqQuery() = default;
TnpqPowerParam::~TnpqPowerParam() = default;
TnpqPowerQuery::~TnpqPowerQuery() = default;
TnrwReport::~TnrwReport() = default;
TnDMReport::~TnDMReport() = default;
TWinControl::~TWinControl() = default;
TnrwBaseDllClass::~TnrwBaseDllClass() = default;

TnrwBaseDll::TnrwBaseDll(TnrwReport* _ARep) : FRep(&ExigirObjetoHost(_ARep, "TnrwBaseDll.Create"))
{
}

TnrwBaseDll::~TnrwBaseDll() = default;

void TnrwBaseDll::CriarListaSectionsParaZebrar() {}
void TnrwBaseDll::CriarListaSectionsTrocaCor() {}
void TnrwBaseDll::RepInterno(TnDMReport* /*Relatorio*/) {}
void TnrwBaseDll::ImprimirInterno() {}
void TnrwBaseDll::DoParamChange(TObject* /*Sender*/, TnpqParamItem* /*_AParam*/) {}
void TnrwBaseDll::DoParamEnter(TObject* /*Sender*/, TnpqParamItem* /*_AParam*/) {}
void TnrwBaseDll::DoParamExit(TObject* /*Sender*/, TnpqParamItem* /*_AParam*/) {}
void TnrwBaseDll::DoZebradoBeforeSection(TObject* /*Sender*/, std::int32_t /*Secao*/) {}
void TnrwBaseDll::DepoisConfigurar(TWinControl* /*_AParent*/) { ++FVezesDepoisConfigurar; }
void TnrwBaseDll::AntesConfigurar(TWinControl* /*_AParent*/) {}

void TnrwBaseDll::RepPrintSection(std::int32_t Secao)
{
    FRep->RepPrintSection(Secao);
}
