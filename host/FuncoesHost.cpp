#include "host/FuncoesHost.h"

namespace {

// What answers while the host has installed nothing: every call raises.
// The installed functions and the data module are process-wide by the host's design: one host per process.
THostFuncoes FuncoesAusentes;                        // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
THostFuncoes* FuncoesInstaladas = &FuncoesAusentes;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

TnDMSQLDataSet DataModuleCompartilhado;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

[[noreturn]] void SemImplementacao(const char* Funcao)
{
    throw Exception(std::string("Nenhuma implementação de ") + Funcao + " foi instalada pelo host.");
}

}  // namespace

TnSQLConnection::~TnSQLConnection() = default;
TnDMSQLDataSet::~TnDMSQLDataSet() = default;
THostFuncoes::~THostFuncoes() = default;

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the host's global data module
TnDMSQLDataSet* const nDMSQLDataSet = &DataModuleCompartilhado;

THostFuncoes* InstalarHostFuncoes(THostFuncoes* Funcoes)
{
    THostFuncoes* Anterior = FuncoesInstaladas == &FuncoesAusentes ? nullptr : FuncoesInstaladas;
    FuncoesInstaladas = Funcoes != nullptr ? Funcoes : &FuncoesAusentes;
    return Anterior;
}

TDataSet* ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool Abrir, bool Preparar,
                      std::int32_t MaxLinhas, const std::string& Complemento, TnSQLConnection* Conexao, bool Cache)
{
    return FuncoesInstaladas->ExecutarSQL(NomeConsulta, Params, Abrir, Preparar, MaxLinhas, Complemento, Conexao,
                                          Cache);
}

void RefreshSQL(TDataSet* DataSet, TParams* Params, bool Preparar)
{
    FuncoesInstaladas->RefreshSQL(DataSet, Params, Preparar);
}

void DestruirSQL(TDataSet*& DataSet)
{
    // A null reference goes to the host too: it sees every release the plug-in makes, and does nothing with a null.
    TDataSet* Liberado = DataSet;
    DataSet = nullptr;  // the reference is cleared even when the host's release fails
    FuncoesInstaladas->DestruirSQL(Liberado);
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): a member of the data module, as the plug-in calls it
Variant TnDMSQLDataSet::PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                                        const std::string& Condicao)
{
    return FuncoesInstaladas->PegarValorCampo(Tabela, Expressao, Condicao);
}

std::string nFormatStr(const std::string& Mascara, const Variant& Valor)
{
    return FuncoesInstaladas->nFormatStr(Mascara, Valor);
}

std::int32_t AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data)
{
    return FuncoesInstaladas->AvosLicMat(CodigoEmpresa, CodigoFuncContr, Data);
}

TDataSet* THostFuncoes::ExecutarSQL(const std::string&, TParams*, bool, bool, std::int32_t, const std::string&,
                                    TnSQLConnection*, bool)
{
    SemImplementacao("ExecutarSQL");
}

void THostFuncoes::RefreshSQL(TDataSet*, TParams*, bool) { SemImplementacao("RefreshSQL"); }

void THostFuncoes::DestruirSQL(TDataSet*) { SemImplementacao("DestruirSQL"); }

Variant THostFuncoes::PegarValorCampo(const std::string&, const std::string&, const std::string&)
{
    SemImplementacao("PegarValorCampo");
}

std::string THostFuncoes::nFormatStr(const std::string&, const Variant&) { SemImplementacao("nFormatStr"); }

std::int32_t THostFuncoes::AvosLicMat(std::int32_t, std::int32_t, TDateTime) { SemImplementacao("AvosLicMat"); }
