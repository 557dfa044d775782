// The state of one print request, owned by the driver's scope and handed to each step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/Relatorio.h"
#include "platform/TDataSet.h"
#include "platform/TParams.h"
#include "recibo/ValoresRescisao.h"

// A column of the main data set, found by name the first time it is read and reused afterwards. A missing column
// raises at that first read, exactly where reading it by name would.
class TCampoPrincipal {
public:
    TCampoPrincipal(const TDataSet& Dados, const char* Nome) : FDados(Dados), FNome(Nome) {}

    std::int32_t AsInteger() { return Campo().AsInteger(); }
    double AsFloat() { return Campo().AsFloat(); }
    TDateTime AsDateTime() { return Campo().AsDateTime(); }
    std::string AsString() { return Campo().AsString(); }

private:
    const TField& Campo()
    {
        if (!FCampo) {
            FCampo = FDados.FieldByName(FNome);
        }
        return *FCampo;
    }

    const TDataSet& FDados;
    const char* FNome;
    std::optional<TField> FCampo;
};

// The columns the receipt reads from the main data set.
struct TCamposPrincipais {
    explicit TCamposPrincipais(const TDataSet& Dados)
        : CodigoEmpresa(Dados, "CodigoEmpresa"),
          CodigoFuncContr(Dados, "CodigoFuncContr"),
          Complementar(Dados, "Complementar"),
          DiasSaldoSalario(Dados, "DiasSaldoSalario"),
          DiasTrab(Dados, "DiasTrab"),
          CodigoSaque(Dados, "CodigoSaque"),
          AvosFeriasProp(Dados, "AvosFeriasProp"),
          TipoEvento(Dados, "TipoEvento"),
          CampoRescisao(Dados, "CampoRescisao"),
          CodigoEvento(Dados, "CodigoEvento"),
          CodigoEstrut(Dados, "CodigoEstrut"),
          ValorEvento(Dados, "ValorEvento"),
          ReferEvento(Dados, "ReferEvento"),
          DATARESC(Dados, "DATARESC")
    {
    }

    TCampoPrincipal CodigoEmpresa;
    TCampoPrincipal CodigoFuncContr;
    TCampoPrincipal Complementar;
    TCampoPrincipal DiasSaldoSalario;
    TCampoPrincipal DiasTrab;
    TCampoPrincipal CodigoSaque;
    TCampoPrincipal AvosFeriasProp;
    TCampoPrincipal TipoEvento;
    TCampoPrincipal CampoRescisao;
    TCampoPrincipal CodigoEvento;
    TCampoPrincipal CodigoEstrut;
    TCampoPrincipal ValorEvento;
    TCampoPrincipal ReferEvento;
    TCampoPrincipal DATARESC;
};

// The key of a contract: consecutive rows with equal keys are one contract. Texts compare character for character.
struct TChaveContrato {
    std::int32_t CodigoEmpresa = 0;
    std::int32_t CodigoFuncContr = 0;
    std::string Complementar;
};

struct TExecucaoRecibo {
    TExecucaoRecibo(TnrwReport& Relatorio, TDataSet& DadosPrincipais)
        : Rep(Relatorio), Dados(DadosPrincipais), Campos(DadosPrincipais)
    {
    }

    // The report's parameters, asked of the host each time as the host hands them out.
    TnpqPowerParam& Parametros() const { return ExigirObjetoHost(Rep.GetParams(), "TnrwReport.GetParams"); }

    TnrwReport& Rep;
    TDataSet& Dados;  // the main data set, the host's; only the driver moves its cursor
    TCamposPrincipais Campos;
    const std::string MascaraValor = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";
    std::int32_t Copias = 1;
    TValoresRescisao Valores;  // every slot empty until the descriptions and the first contract's reset
    TChaveContrato Chave;
    double AvosLicMatContrato = 0;

    // "Dependente02": built on the first contract, re-run for the others, released by the driver's clean-up.
    std::unique_ptr<TParams> ParamsDependente;
    TDataSet* QueryDependente = nullptr;  // the host's until DestruirSQL gives it back
};
