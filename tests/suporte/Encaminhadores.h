// Forwarding wrappers of the host's two seams: a host report and the host's data and payroll functions that pass
// every call on to another one. A test overrides the one call it wants to change (fail, answer nothing, count) and
// leaves the rest to the host it wraps, so a fault needs no second copy of the host.
#pragma once

#include <cstdint>
#include <string>

#include "host/FuncoesHost.h"
#include "host/Relatorio.h"

// Forwards every operation of the report, its query list and its parameter list to Destino, which must outlive it.
class TRelatorioEncaminhador : public TnrwReport {
public:
    explicit TRelatorioEncaminhador(TnrwReport& Destino) : FDestino(Destino) {}
    ~TRelatorioEncaminhador() override;

    TnrwReport& Destino() const { return FDestino; }

    TnpqQuery* GetQueries(std::int32_t Indice) override;
    TnpqPowerParam* GetParams() override;
    void MsgConfigurar(const std::string* Textos, std::int32_t IndiceMaximo) override;
    void MsgMensagem(TnTipoMensagem Tipo, const std::string& Texto) override;
    void RepPrintSection(std::int32_t Secao) override;
    bool CSLShowProgress(std::int32_t Posicao, std::int32_t Total) override;
    void SetCSLIsPageEnd(bool Valor) override;

private:
    TnrwReport& FDestino;
};

// Forwards a report's query to Destino, which must outlive it.
class TConsultaEncaminhadora : public TnpqQuery {
public:
    explicit TConsultaEncaminhadora(TnpqQuery& Destino) : FDestino(Destino) {}
    ~TConsultaEncaminhadora() override;

    TDataSet* GetDataQuery() override;

private:
    TnpqQuery& FDestino;
};

// Forwards every operation of a report's parameter list to Destino, which must outlive it.
class TParametrosEncaminhador : public TnpqPowerParam {
public:
    explicit TParametrosEncaminhador(TnpqPowerParam& Destino) : FDestino(Destino) {}
    ~TParametrosEncaminhador() override;

    std::string GetValues(const std::string& Nome) override;
    void SetValues(const std::string& Nome, const std::string& Valor) override;
    TnpqParamItem* ParamUnCheck(const std::string& Nome) override;

private:
    TnpqPowerParam& FDestino;
};

// Forwards every data and payroll function to Destino, which must outlive it. Installed in Destino's place (with
// TInstalacaoHostFuncoes), it sees every call the plug-in makes.
class TFuncoesEncaminhador : public THostFuncoes {
public:
    explicit TFuncoesEncaminhador(THostFuncoes& Destino) : FDestino(Destino) {}
    ~TFuncoesEncaminhador() override;

    TDataSet* ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool Abrir, bool Preparar,
                          std::int32_t MaxLinhas, const std::string& Complemento, TnSQLConnection* Conexao,
                          bool Cache) override;
    void RefreshSQL(TDataSet* DataSet, TParams* Params, bool Preparar) override;
    void DestruirSQL(TDataSet* DataSet) override;
    Variant PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                            const std::string& Condicao) override;
    std::string nFormatStr(const std::string& Mascara, const Variant& Valor) override;
    std::int32_t AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data) override;

private:
    THostFuncoes& FDestino;
};
