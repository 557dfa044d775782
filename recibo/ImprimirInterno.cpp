// The receipt driver: one pass over the main data set, a receipt per run of rows with the same contract key.
#include <algorithm>
#include <array>
#include <exception>

#include "host/FuncoesHost.h"
#include "platform/Formatacao.h"
#include "recibo/CabecalhoContrato.h"
#include "recibo/ExecucaoRecibo.h"
#include "recibo/PassoEvento.h"
#include "recibo/SaidaCampos.h"
#include "recibo/zefoORReciboRescisao.h"

namespace {

// Gives "Dependente02" back to the host and releases its parameter list, once, however the run ends. When the run
// is already failing, a failure of the release itself is dropped: the host must see the run's own failure.
class TLiberacaoDependente {
public:
    explicit TLiberacaoDependente(TExecucaoRecibo& Execucao)
        : FExecucao(Execucao), FFalhasAoEntrar(std::uncaught_exceptions())
    {
    }
    TLiberacaoDependente(const TLiberacaoDependente&) = delete;
    TLiberacaoDependente& operator=(const TLiberacaoDependente&) = delete;

    ~TLiberacaoDependente() noexcept(false)
    {
        // Released at the end of this destructor, after DestruirSQL, whether or not that raises.
        const std::unique_ptr<TParams> Params = std::move(FExecucao.ParamsDependente);
        if (std::uncaught_exceptions() > FFalhasAoEntrar) {
            try {
                DestruirSQL(FExecucao.QueryDependente);
            } catch (...) {  // NOLINT(bugprone-empty-catch): whatever the host throws, the run's own failure goes on
            }
        } else {
            DestruirSQL(FExecucao.QueryDependente);
        }
    }

private:
    TExecucaoRecibo& FExecucao;
    int FFalhasAoEntrar;
};

TChaveContrato LerChave(TCamposPrincipais& Campos)
{
    TChaveContrato Chave;
    Chave.CodigoEmpresa = Campos.CodigoEmpresa.AsInteger();
    Chave.CodigoFuncContr = Campos.CodigoFuncContr.AsInteger();
    Chave.Complementar = Campos.Complementar.AsString();
    return Chave;
}

// Compares the current row's key with the contract's, column by column, stopping at the first difference.
bool OutroContrato(TExecucaoRecibo& Execucao)
{
    TCamposPrincipais& Campos = Execucao.Campos;
    return Campos.CodigoEmpresa.AsInteger() != Execucao.Chave.CodigoEmpresa ||
           Campos.CodigoFuncContr.AsInteger() != Execucao.Chave.CodigoFuncContr ||
           Campos.Complementar.AsString() != Execucao.Chave.Complementar;
}

// In slot order, once per run: the reset of each contract leaves them alone.
void CarregarDescricoes(TExecucaoRecibo& Execucao)
{
    for (int Indice = 0; Indice < QuantidadeSlots; ++Indice) {
        if (Slot(Indice).Conteudo == TConteudoSlot::Descricao) {
            Execucao.Valores[static_cast<std::size_t>(Indice)] =
                Execucao.Parametros().GetValues(std::string(Slot(Indice).Parametro));
        }
    }
}

}  // namespace

void TzefoORReciboRescisao::ImprimirInterno()
{
    const std::array<std::string, 1> TitulosMensagem = {"Mensagem"};
    Rep().MsgConfigurar(TitulosMensagem.data(), 0);

    TnpqQuery& Consulta = ExigirObjetoHost(Rep().GetQueries(0), "TnrwReport.GetQueries(0)");
    TDataSet& Dados = ExigirObjetoHost(Consulta.GetDataQuery(), "TnpqQuery.GetDataQuery");

    TExecucaoRecibo Execucao(Rep(), Dados);
    const TLiberacaoDependente Liberacao(Execucao);

    Execucao.Copias = std::max(1, StrToIntDef(Execucao.Parametros().GetValues("pCopias"), 1));

    Dados.First();
    bool MaisLinhas = !Dados.Eof();
    const std::int32_t Total = Dados.RecordCount();
    Execucao.Chave = LerChave(Execucao.Campos);
    CarregarDescricoes(Execucao);

    std::int32_t Posicao = 0;
    bool NovoContrato = true;
    while (MaisLinhas) {
        if (NovoContrato) {
            ExecutarCabecalho(Execucao);
        }
        ExecutarPassoEvento(Execucao);

        Dados.Next();
        MaisLinhas = !Dados.Eof();
        ++Posicao;
        if (Rep().CSLShowProgress(Posicao, Total)) {
            return;  // stopped by the user: the contract being read is not printed
        }

        NovoContrato = !MaisLinhas || OutroContrato(Execucao);
        if (NovoContrato) {
            ImprimirContrato(Execucao, MaisLinhas);
        }
    }
}

void TzefoORReciboRescisao::ImprimirContrato(TExecucaoRecibo& Execucao, bool MaisLinhas)
{
    const std::int32_t CodigoEmpresa = Execucao.Chave.CodigoEmpresa;
    const std::int32_t CodigoFuncContr = Execucao.Chave.CodigoFuncContr;
    // At the end of the data the cursor still stands on the ended contract's row, so the key stays the same.
    Execucao.Chave = LerChave(Execucao.Campos);

    // The sections show the current row: step back onto the ended contract's last row while its copies print.
    if (MaisLinhas) {
        Execucao.Dados.Prior();
    }
    for (std::int32_t Copia = 0; Copia < Execucao.Copias; ++Copia) {
        for (const std::int32_t Secao : SecoesAntesDaPensao) {
            RepPrintSection(Secao);
        }
        Execucao.Parametros().SetValues("pPercValor", PegarPercPensao(CodigoEmpresa, CodigoFuncContr));
        RepPrintSection(SecaoDaPensao);
        ProduzirCampos(Execucao);
        for (const std::int32_t Secao : SecoesDosValores) {
            Execucao.Rep.RepPrintSection(Secao);
        }
        Execucao.Rep.SetCSLIsPageEnd(true);
    }
    Execucao.AvosLicMatContrato = 0;
    if (MaisLinhas) {
        Execucao.Dados.Next();
    }
}
