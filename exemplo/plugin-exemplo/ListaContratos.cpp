/*
 * Walks the main query once, front to back, and ends a group when the contract key changes, so the
 * rows of a termination must arrive next to each other. Each row is added to the group's totals by
 * its event code. When the group ends, its totals go to the host as parameters and its section is
 * printed, then the net amount joins the request's total.
 */
#include "ListaContratos.h"

#include <cstdint>

#include "host/FuncoesHost.h"
#include "platform/Formatacao.h"

const TClasseDll<TzefoORListaContratos> ClasseListaContratos;

namespace {

constexpr std::int32_t SecaoCabecalho = 8;
constexpr std::int32_t SecaoContrato = 9;
constexpr std::int32_t SecaoTotal = 10;

// The payroll's own totals of a contract, as the host's payroll keeps them in events of their own.
constexpr std::int32_t EventoLiquido = 5020;
constexpr std::int32_t EventoBrutoSem13 = 5021;
constexpr std::int32_t EventoBruto13 = 5022;
constexpr std::int32_t EventoDescontos = 5023;

// All three fields must match for two rows to share a group: contract 20 with "" and contract 20
// with "S" give two lines.
struct TChave {
    std::int32_t Empresa = 0;
    std::int32_t Contrato = 0;
    std::string Complementar;
    bool operator==(const TChave&) const = default;
};

struct TTotais {
    int Eventos = 0;
    double Bruto = 0;
    double Descontos = 0;
    double Liquido = 0;
};

// The main query's columns, found once by name.
struct TCampos {
    // IndiceNome is initialised before FDados, which is declared last, so the list reads from the
    // parameter Dados.
    explicit TCampos(const TDataSet& Dados)
        : Empresa(Dados.FieldByName("CodigoEmpresa")),
          Contrato(Dados.FieldByName("CodigoFuncContr")),
          Complementar(Dados.FieldByName("Complementar")),
          Evento(Dados.FieldByName("CodigoEvento")),
          Valor(Dados.FieldByName("ValorEvento")),
          IndiceNome(Dados.IndiceCampo("NomeEmpregado")),
          FDados(Dados)
    {
    }
    TField Empresa;
    TField Contrato;
    TField Complementar;
    TField Evento;
    TField Valor;
    int IndiceNome;

    TChave Chave() const { return {Empresa.AsInteger(), Contrato.AsInteger(), Complementar.AsString()}; }
    std::string Nome() const { return IndiceNome < 0 ? std::string() : FDados.Fields(IndiceNome).AsString(); }

private:
    // Not owned: the dataset must outlive this object.
    const TDataSet& FDados;
};

// Rows with other events raise the count alone: events 100, 5021 (1500) and 5022 (250.5) give
// Eventos 3 and Bruto 1750.5.
void Somar(TTotais& Totais, const TCampos& Campos)
{
    ++Totais.Eventos;
    switch (Campos.Evento.AsInteger()) {
    case EventoBrutoSem13:
    case EventoBruto13: Totais.Bruto += Campos.Valor.AsFloat(); break;
    case EventoDescontos: Totais.Descontos += Campos.Valor.AsFloat(); break;
    case EventoLiquido: Totais.Liquido += Campos.Valor.AsFloat(); break;
    default: break;
    }
}

}  // namespace

TzefoORListaContratos::TzefoORListaContratos(TnrwReport* Relatorio) : TnrwBaseDll(Relatorio) {}

TzefoORListaContratos::~TzefoORListaContratos() = default;

std::string TzefoORListaContratos::Versao() { return "[versao: 1.0.0]"; }

void TzefoORListaContratos::ImprimirInterno()
{
    TDataSet& Dados =
        ExigirObjetoHost(ExigirObjetoHost(Rep().GetQueries(0), "GetQueries(0)").GetDataQuery(), "GetDataQuery");
    TnpqPowerParam& Parametros = ExigirObjetoHost(Rep().GetParams(), "GetParams");
    // Built before the heading, so a missing required column fails with nothing printed.
    const TCampos Campos(Dados);
    const std::int32_t Total = Dados.RecordCount();

    RepPrintSection(SecaoCabecalho);
    int Contratos = 0;
    double TotalLiquido = 0;
    Dados.First();
    while (!Dados.Eof()) {
        // Progress is the row position, not the contract's number: groups of 5, 2 and 2 rows
        // report 1, 6 and 8 of 9.
        if (Rep().CSLShowProgress(Dados.RecNo(), Total)) {
            return;  // stopped by the user: a total of part of the request would read as the whole one's
        }
        // Key and name are taken before the inner loop, which leaves the dataset on the next
        // group's first row or at the end. The first row always matches its own key, so each outer
        // pass advances.
        const TChave Chave = Campos.Chave();
        const std::string Nome = Campos.Nome();
        TTotais Totais;
        // Dados.Eof() is set only by stepping off the last row, so the last contract ends there.
        // cppcheck-suppress knownConditionTrueFalse ; Chave() reads the current row, which Next moves
        while (!Dados.Eof() && Campos.Chave() == Chave) {
            Somar(Totais, Campos);
            Dados.Next();
        }
        // Set before the section is printed, since its line shows these values.
        Parametros.SetValues("pEmpresa", IntToStr(Chave.Empresa));
        Parametros.SetValues("pContrato", IntToStr(Chave.Contrato));
        Parametros.SetValues("pComplementar", Chave.Complementar);
        Parametros.SetValues("pNome", Nome);
        Parametros.SetValues("pEventos", IntToStr(Totais.Eventos));
        Parametros.SetValues("pBruto", nFormatStr(MascaraValor, Totais.Bruto));
        Parametros.SetValues("pDescontos", nFormatStr(MascaraValor, Totais.Descontos));
        Parametros.SetValues("pLiquido", nFormatStr(MascaraValor, Totais.Liquido));
        RepPrintSection(SecaoContrato);
        ++Contratos;
        TotalLiquido += Totais.Liquido;
    }
    // With no rows both loops are skipped, and the total prints as zero.
    Parametros.SetValues("pRescisoes", IntToStr(Contratos));
    Parametros.SetValues("pTotalLiquido", nFormatStr(MascaraValor, TotalLiquido));
    RepPrintSection(SecaoTotal);
    Rep().SetCSLIsPageEnd(true);
}
