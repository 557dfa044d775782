// The host's data and payroll functions served from a database of either engine: what nrwhost installs before a
// print request.
#pragma once

#include "host/FuncoesHost.h"
#include "refhost/dados/Banco.h"

class TFuncoesBanco : public THostFuncoes {
public:
    explicit TFuncoesBanco(TBanco& Banco);
    ~TFuncoesBanco() override;

    TDataSet* ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool Abrir, bool Preparar,
                          std::int32_t MaxLinhas, const std::string& Complemento, TnSQLConnection* Conexao,
                          bool Cache) override;
    void RefreshSQL(TDataSet* DataSet, TParams* Params, bool Preparar) override;
    void DestruirSQL(TDataSet* DataSet) override;
    Variant PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                            const std::string& Condicao) override;
    std::string nFormatStr(const std::string& Mascara, const Variant& Valor) override;
    std::int32_t AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data) override;

    // Data sets handed out by ExecutarSQL and not yet given back.
    int DataSetsAbertos() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
