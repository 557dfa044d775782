/*
 * Hands each call of the four wrapper classes on to the object given at construction, with the
 * arguments unchanged and the result returned as it came. The wrappers keep no state besides that
 * reference, so whatever the wrapped object throws or returns reaches the caller directly. An
 * override in a derived class does its own work and then calls the base method by its qualified
 * name to reach the wrapped object.
 */
#include "tests/suporte/Encaminhadores.h"

TRelatorioEncaminhador::~TRelatorioEncaminhador() = default;

// The query returned is the wrapped report's own, not a wrapper of it. To intercept calls on the
// query as well, a test overrides this method and returns its own TConsultaEncaminhadora; the same
// holds for GetParams and the parameter list.
TnpqQuery* TRelatorioEncaminhador::GetQueries(std::int32_t Indice) { return FDestino.GetQueries(Indice); }
TnpqPowerParam* TRelatorioEncaminhador::GetParams() { return FDestino.GetParams(); }
void TRelatorioEncaminhador::MsgConfigurar(const std::string* Textos, std::int32_t IndiceMaximo)
{
    FDestino.MsgConfigurar(Textos, IndiceMaximo);
}
void TRelatorioEncaminhador::MsgMensagem(TnTipoMensagem Tipo, const std::string& Texto)
{
    FDestino.MsgMensagem(Tipo, Texto);
}
void TRelatorioEncaminhador::RepPrintSection(std::int32_t Secao) { FDestino.RepPrintSection(Secao); }
bool TRelatorioEncaminhador::CSLShowProgress(std::int32_t Posicao, std::int32_t Total)
{
    return FDestino.CSLShowProgress(Posicao, Total);
}
void TRelatorioEncaminhador::SetCSLIsPageEnd(bool Valor) { FDestino.SetCSLIsPageEnd(Valor); }

TConsultaEncaminhadora::~TConsultaEncaminhadora() = default;

TDataSet* TConsultaEncaminhadora::GetDataQuery() { return FDestino.GetDataQuery(); }

TParametrosEncaminhador::~TParametrosEncaminhador() = default;

std::string TParametrosEncaminhador::GetValues(const std::string& Nome) { return FDestino.GetValues(Nome); }
void TParametrosEncaminhador::SetValues(const std::string& Nome, const std::string& Valor)
{
    FDestino.SetValues(Nome, Valor);
}
TnpqParamItem* TParametrosEncaminhador::ParamUnCheck(const std::string& Nome) { return FDestino.ParamUnCheck(Nome); }

TFuncoesEncaminhador::~TFuncoesEncaminhador() = default;

// The data set comes from the wrapped functions, so RefreshSQL and DestruirSQL have to be given
// that same pointer: replacing it with another here means translating it back in both.
TDataSet* TFuncoesEncaminhador::ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool Abrir, bool Preparar,
                                            std::int32_t MaxLinhas, const std::string& Complemento,
                                            TnSQLConnection* Conexao, bool Cache)
{
    return FDestino.ExecutarSQL(NomeConsulta, Params, Abrir, Preparar, MaxLinhas, Complemento, Conexao, Cache);
}
void TFuncoesEncaminhador::RefreshSQL(TDataSet* DataSet, TParams* Params, bool Preparar)
{
    FDestino.RefreshSQL(DataSet, Params, Preparar);
}
void TFuncoesEncaminhador::DestruirSQL(TDataSet* DataSet) { FDestino.DestruirSQL(DataSet); }
Variant TFuncoesEncaminhador::PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                                              const std::string& Condicao)
{
    return FDestino.PegarValorCampo(Tabela, Expressao, Condicao);
}
std::string TFuncoesEncaminhador::nFormatStr(const std::string& Mascara, const Variant& Valor)
{
    return FDestino.nFormatStr(Mascara, Valor);
}
std::int32_t TFuncoesEncaminhador::AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data)
{
    return FDestino.AvosLicMat(CodigoEmpresa, CodigoFuncContr, Data);
}
