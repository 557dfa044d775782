#include "recibo/CabecalhoContrato.h"

#include "host/FuncoesHost.h"
#include "platform/Formatacao.h"

namespace {

// The four parameters of "Dependente02" stay in this order: later contracts assign them by position.
void PrepararParametrosDependente(TExecucaoRecibo& Execucao)
{
    TCamposPrincipais& Campos = Execucao.Campos;
    if (!Execucao.ParamsDependente) {
        Execucao.ParamsDependente = std::make_unique<TParams>();
        TParams& Params = *Execucao.ParamsDependente;
        Params.CreateParam(ftInteger, "pCodigoEmpresa", ptInput).AsInteger(Campos.CodigoEmpresa.AsInteger());
        Params.CreateParam(ftInteger, "pCodigoFuncContr", ptInput).AsInteger(Campos.CodigoFuncContr.AsInteger());
        Params.CreateParam(ftString, "pParentesco", ptInput).AsString("03");
        Params.CreateParam(ftSmallint, "pSexo", ptInput).AsInteger(2);
        return;
    }
    TParams& Params = *Execucao.ParamsDependente;
    Params.Items(0).AsInteger(Campos.CodigoEmpresa.AsInteger());
    Params.Items(1).AsInteger(Campos.CodigoFuncContr.AsInteger());
    Params.Items(2).AsString("03");
    Params.Items(3).AsInteger(2);
}

// Opened once per run and re-run for each later contract.
void ConsultarDependente(TExecucaoRecibo& Execucao)
{
    if (Execucao.QueryDependente == nullptr) {
        Execucao.QueryDependente =
            ExecutarSQL("Dependente02", Execucao.ParamsDependente.get(), true, true, -1, "", nullptr, true);
        if (Execucao.QueryDependente == nullptr) {
            throw Exception("ExecutarSQL(\"Dependente02\") não devolveu data set.");
        }
    } else {
        RefreshSQL(Execucao.QueryDependente, Execucao.ParamsDependente.get(), true);
    }
}

// The mother's name is the second column of the query's first row.
std::string NomeMae(const TDataSet& Dependente)
{
    return Dependente.IsEmpty() ? std::string() : Dependente.Fields(1).AsString();
}

void ReiniciarSlots(TValoresRescisao& Valores)
{
    for (int Indice = 0; Indice < QuantidadeSlots; ++Indice) {
        if (Slot(Indice).Reiniciado) {
            Valores[static_cast<std::size_t>(Indice)] = 0;
        }
    }
}

// Queries that lack DiasSaldoSalario, or hold something unreadable in it, fall back to DiasTrab without a word.
std::int32_t DiasSaldoSalario(TCamposPrincipais& Campos)
{
    try {
        return Campos.DiasSaldoSalario.AsInteger();
    } catch (const Exception&) {
        return Campos.DiasTrab.AsInteger();
    }
}

}  // namespace

void ExecutarCabecalho(TExecucaoRecibo& Execucao)
{
    PrepararParametrosDependente(Execucao);
    ConsultarDependente(Execucao);
    const std::string Nome = NomeMae(*Execucao.QueryDependente);
    Execucao.Parametros().SetValues("pNomeMae", Nome);

    ReiniciarSlots(Execucao.Valores);

    const std::int32_t Dias = DiasSaldoSalario(Execucao.Campos);
    // "NÃO" for no withdrawal code, else the code with at least two digits ("07", "123", "-07").
    TCampoPrincipal& Saque = Execucao.Campos.CodigoSaque;
    const std::string CodigoSaque = Saque.AsInteger() == 0 ? "NÃO" : FormatFloat("00", Saque.AsInteger());
    Execucao.Parametros().SetValues("pCodigoSaque", CodigoSaque);

    Execucao.Valores[SlotDiasSaldoSalario] = Dias;
    Execucao.Valores[SlotDiasSaldoSalarioRepetido] = Dias;
    Execucao.Valores[SlotAvosFeriasProp] = Execucao.Campos.AvosFeriasProp.AsInteger();
}
