// The host's data and payroll functions when several print jobs run at once. nhost holds one installed set for the
// whole process, so the server installs this forwarder once and each job names, for its own thread, the functions
// of its own database: a job never reads another one's snapshot.
#pragma once

#include "host/FuncoesHost.h"

class TFuncoesPorThread final : public THostFuncoes {
public:
    ~TFuncoesPorThread() override;

    TDataSet* ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool Abrir, bool Preparar,
                          std::int32_t MaxLinhas, const std::string& Complemento, TnSQLConnection* Conexao,
                          bool Cache) override;
    void RefreshSQL(TDataSet* DataSet, TParams* Params, bool Preparar) override;
    void DestruirSQL(TDataSet* DataSet) override;
    Variant PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                            const std::string& Condicao) override;
    std::string nFormatStr(const std::string& Mascara, const Variant& Valor) override;
    std::int32_t AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data) override;
};

// The calling thread's functions for the life of the object; a call from a thread that has none raises Exception.
// Funcoes must outlive it.
class TFuncoesDaThread {
public:
    explicit TFuncoesDaThread(THostFuncoes& Funcoes);
    ~TFuncoesDaThread();
    TFuncoesDaThread(const TFuncoesDaThread&) = delete;
    TFuncoesDaThread& operator=(const TFuncoesDaThread&) = delete;

private:
    THostFuncoes* FAnteriores;
};
