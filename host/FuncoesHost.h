// The host's data-access and payroll functions as the plug-in calls them, and how a host installs their behaviour.
// nhost forwards every call to the THostFuncoes that the host installed at start-up; with nothing installed, or for
// a function the installed object does not implement, the call raises Exception naming the function.
// All calls come from the thread that called Imprimir; a failure inside any of them reaches the caller as Exception.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TDataSet.h"
#include "platform/TDateTime.h"
#include "platform/TParams.h"
#include "platform/Variant.h"

class NHOST_API TnSQLConnection : public TObject {
public:
    ~TnSQLConnection() override;
};

// --- Data access (the host's unit Nutildb) ---

// Runs the stored query of that name with the list's values and gives back its data set, open and on its first row.
// The host owns the data set until DestruirSQL gives it back; the caller keeps owning Params. The flags, the row
// limit, the text and the connection are passed through to the host as they come.
NHOST_API TDataSet* ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool Abrir, bool Preparar,
                                std::int32_t MaxLinhas, const std::string& Complemento, TnSQLConnection* Conexao,
                                bool Cache);

// Re-runs a data set from ExecutarSQL with the list's current values; it stands on its first row afterwards.
NHOST_API void RefreshSQL(TDataSet* DataSet, TParams* Params, bool Preparar);

// Gives a data set from ExecutarSQL back to the host and sets the reference to null. A null reference is passed on
// too (the host sees every release the plug-in makes, and does nothing with a null).
NHOST_API void DestruirSQL(TDataSet*& DataSet);

// The host's shared data-access object.
class NHOST_API TnDMSQLDataSet : public TObject {
public:
    ~TnDMSQLDataSet() override;
    // The value of the column expression over the table's rows that meet the condition ("SELECT expression FROM
    // table WHERE condition"); null or empty when no row meets it.
    Variant PegarValorCampo(const std::string& Tabela, const std::string& Expressao, const std::string& Condicao);
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the host's global data module
NHOST_API extern TnDMSQLDataSet* const nDMSQLDataSet;

// --- Payroll functions (the host's unit Zefosfuncoes_u) ---

// The text to print for a value under a mask of the host's mask language.
NHOST_API std::string nFormatStr(const std::string& Mascara, const Variant& Valor);

// The whole number of twelfths of maternity leave of a contract up to a date.
NHOST_API std::int32_t AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data);

// --- What a host installs ---

// The behaviour of the functions above. A host derives from it and overrides what it serves; every operation it
// leaves alone raises Exception naming the function. The host keeps owning the installed object.
class NHOST_API THostFuncoes {
public:
    THostFuncoes() = default;
    THostFuncoes(const THostFuncoes&) = delete;
    THostFuncoes& operator=(const THostFuncoes&) = delete;
    virtual ~THostFuncoes();

    virtual TDataSet* ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool Abrir, bool Preparar,
                                  std::int32_t MaxLinhas, const std::string& Complemento, TnSQLConnection* Conexao,
                                  bool Cache);
    virtual void RefreshSQL(TDataSet* DataSet, TParams* Params, bool Preparar);
    // Releases a data set from ExecutarSQL; never called with null.
    virtual void DestruirSQL(TDataSet* DataSet);
    virtual Variant PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                                    const std::string& Condicao);
    virtual std::string nFormatStr(const std::string& Mascara, const Variant& Valor);
    virtual std::int32_t AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data);
};

// Installs the host's functions (nullptr uninstalls them) and gives back what was installed before.
NHOST_API THostFuncoes* InstalarHostFuncoes(THostFuncoes* Funcoes);

// Installs a host's functions for the life of the object (nullptr: none) and puts back what was installed before,
// however the scope is left. Funcoes must outlive it.
class TInstalacaoHostFuncoes {
public:
    explicit TInstalacaoHostFuncoes(THostFuncoes* Funcoes) : FAnteriores(InstalarHostFuncoes(Funcoes)) {}
    explicit TInstalacaoHostFuncoes(THostFuncoes& Funcoes) : TInstalacaoHostFuncoes(&Funcoes) {}
    ~TInstalacaoHostFuncoes() { InstalarHostFuncoes(FAnteriores); }
    TInstalacaoHostFuncoes(const TInstalacaoHostFuncoes&) = delete;
    TInstalacaoHostFuncoes& operator=(const TInstalacaoHostFuncoes&) = delete;

private:
    THostFuncoes* FAnteriores;
};
