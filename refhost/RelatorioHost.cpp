/*
 * Passes the plug-in's calls on to the writer, the summary and the progress bar, and serves it the
 * main query and the parameters. Messages, sections and page ends are tied to a record by the row
 * the data set stands on at that moment, so these calls must come before the cursor moves on. A
 * stop request travels back as the answer to a progress report.
 */
#include "refhost/RelatorioHost.h"

#include <optional>

#include "platform/Formatacao.h"

class TRelatorioHost::TConsultaPrincipal final : public TnpqQuery {
public:
    explicit TConsultaPrincipal(std::unique_ptr<TDataSet> Dados) : FDados(std::move(Dados)) {}
    ~TConsultaPrincipal() override = default;

    TDataSet* GetDataQuery() override { return FDados.get(); }

private:
    std::unique_ptr<TDataSet> FDados;
};

TRelatorioHost::TRelatorioHost(std::unique_ptr<TDataSet> Dados, std::map<std::string, std::string> Parametros,
                               TLigacoes Ligacoes)
    : FConsulta(std::make_unique<TConsultaPrincipal>(std::move(Dados))),
      FLigacoes(std::move(Ligacoes)),
      FParametros(std::move(Parametros), [this](const std::string& Nome, const std::string& Valor) {
          // FLigacoes is declared before FParametros, so it is already built whenever this
          // callback runs; swapping the two members would break that.
          FLigacoes.Escritor.Parametro(Nome, Valor);
      })
{
    // Checked once here, because the methods below dereference the data set without testing it.
    if (FConsulta->GetDataQuery() == nullptr) {
        throw Exception("O relatório precisa do conjunto de dados da consulta principal.");
    }
}

// Defined where TConsultaPrincipal is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
TRelatorioHost::~TRelatorioHost() = default;

TnpqQuery* TRelatorioHost::GetQueries(std::int32_t Indice)
{
    if (Indice != 0) {
        throw Exception("O relatório não tem a consulta " + IntToStr(Indice) + ": só a consulta principal (0).");
    }
    return FConsulta.get();
}

TnpqPowerParam* TRelatorioHost::GetParams() { return &FParametros; }

void TRelatorioHost::MsgConfigurar(const std::string* /*Textos*/, std::int32_t /*IndiceMaximo*/)
{
    // The list's column titles serve a message grid; the writer and stderr show each message on its own.
}

std::optional<TContratoMensagem> ContratoDaMensagem(const TDataSet& Dados)
{
    const int Empresa = Dados.IndiceCampo("CodigoEmpresa");
    const int Contrato = Dados.IndiceCampo("CodigoFuncContr");
    // Both key columns are needed; with one missing the message gets no contract rather than half
    // a key.
    if (Dados.RecNo() <= 0 || Empresa < 0 || Contrato < 0) {
        return std::nullopt;
    }
    return TContratoMensagem{Dados.ValorCampo(Empresa).TextoSimples(), Dados.ValorCampo(Contrato).TextoSimples()};
}

void TRelatorioHost::MsgMensagem(TnTipoMensagem Tipo, const std::string& Texto)
{
    FLigacoes.Resumo.Mensagem(static_cast<int>(Tipo), Texto, ContratoDaMensagem(*FConsulta->GetDataQuery()));
    FLigacoes.Escritor.Mensagem(static_cast<int>(Tipo), Texto);
}

void TRelatorioHost::RepPrintSection(std::int32_t Secao)
{
    const TDataSet& Dados = *FConsulta->GetDataQuery();
    FLigacoes.Escritor.Secao(Secao, Dados.RecNo(), Dados, FParametros.Valores());
}

bool TRelatorioHost::CSLShowProgress(std::int32_t Posicao, std::int32_t Total)
{
    FLigacoes.Escritor.Progresso(Posicao, Total);
    if (FLigacoes.Barra != nullptr) {
        FLigacoes.Barra->Atualizar(Posicao, Total);
    }
    // Calling an empty std::function would throw, hence the first test. FCancelado is never reset,
    // so later reports keep answering stop even if PedidoParar then gives false.
    if (FLigacoes.PedidoParar && FLigacoes.PedidoParar()) {
        FCancelado = true;
    }
    return FCancelado;
}

void TRelatorioHost::SetCSLIsPageEnd(bool Valor)
{
    if (Valor) {
        FLigacoes.Resumo.FimPagina(FConsulta->GetDataQuery()->RecNo());
        FLigacoes.Escritor.FimPagina();
    }
}
