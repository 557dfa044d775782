#include "refhost/paralelo/LeitorPrincipal.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// How many shares may wait for each worker: one beside the one it prints lets the reading run ahead of every
// worker by a round of shares; a second absorbs a worker slower than the others for a moment.
constexpr int TrechosEmEspera = 2;

int ExigirColuna(const TDataSet& Dados, const char* Nome)
{
    const int Indice = Dados.IndiceCampo(Nome);
    if (Indice < 0) {
        throw Exception(std::string("A consulta principal não tem a coluna ") + Nome +
                        ", que separa os contratos entre os trabalhadores de --paralelo.");
    }
    return Indice;
}

}  // namespace

// The three columns that tell the contracts apart, at the row just read: read through TField, as the plug-in reads
// them, so that both see the same contracts and a value that is no number fails as it would for the plug-in.
class TLeitorPrincipal::TColunasDaChave final : public TDataSet {
public:
    explicit TColunasDaChave(const TDataSet& Principal)
    {
        for (const char* Nome : {"CodigoEmpresa", "CodigoFuncContr", "Complementar"}) {
            const int Indice = ExigirColuna(Principal, Nome);
            FIndices.push_back(Indice);
            FNomes.push_back(Principal.NomeCampo(Indice));
        }
        FValores.resize(FNomes.size());
    }
    ~TColunasDaChave() override = default;

    // The key's values from the last row of Porcao.
    void Ler(const TPorcaoLinhas& Porcao)
    {
        for (std::size_t Indice = 0; Indice < FValores.size(); ++Indice) {
            Porcao.LerColuna(Porcao.Quantidade() - 1, FIndices[Indice], FValores[Indice]);
        }
    }

    void First() override {}
    void Next() override {}
    void Prior() override {}
    bool Eof() const override { return false; }
    int RecordCount() const override { return 1; }
    int RecNo() const override { return 1; }

    int FieldCount() const override { return static_cast<int>(FNomes.size()); }
    const std::string& NomeCampo(int Indice) const override
    {
        ExigirCampo(Indice);
        return FNomes[static_cast<std::size_t>(Indice)];
    }
    int IndiceCampo(const std::string& /*Nome*/) const override { return -1; }
    Variant ValorCampo(int Indice) const override { return *ValorCampoEmprestado(Indice); }
    const Variant* ValorCampoEmprestado(int Indice) const override
    {
        ExigirCampo(Indice);
        return &FValores[static_cast<std::size_t>(Indice)];
    }

private:
    std::vector<int> FIndices;  // in the main query
    std::vector<std::string> FNomes;
    std::vector<Variant> FValores;
};

TLeitorPrincipal::TLeitorPrincipal(TDataSet& Principal, int Trabalhadores, int ContratosPorTrecho)
    : FLeitura(Principal),
      FTrabalhadores(Trabalhadores),
      FContratosPorTrecho(ContratosPorTrecho),
      FChave(std::make_unique<TColunasDaChave>(Principal)),
      FPrimeiras(static_cast<std::size_t>(Trabalhadores))
{
    for (int Indice = 0; Indice < Trabalhadores; ++Indice) {
        FFilas.push_back(std::make_unique<TFilaLinhas>(TrechosEmEspera));
    }
}

TLeitorPrincipal::~TLeitorPrincipal() = default;

TLeitorPrincipal::TChave TLeitorPrincipal::LerChave()
{
    FChave->Ler(FPorcao);
    return {TField(*FChave, 0).AsInteger(), TField(*FChave, 1).AsInteger(), TField(*FChave, 2).AsString()};
}

bool TLeitorPrincipal::Entregar(int Trecho, TPorcaoLinhas Porcao)
{
    return FFilas[static_cast<std::size_t>(Trecho % FTrabalhadores)]->Entregar(std::move(Porcao));
}

void TLeitorPrincipal::LerTudo()
{
    int Contrato = -1;  // of the current row, counted from 0
    TChave Chave;
    std::size_t InicioDoContrato = 0;  // where the current contract's rows begin in FPorcao
    for (int Posicao = 1; FPorcao.Acrescentar(FLeitura, Posicao, FTrecho); ++Posicao) {
        TChave Lida;
        try {
            Lida = LerChave();
        } catch (...) {
            // A row whose contract cannot be told fails as the step onto it: it is not handed over.
            FPorcao.RetirarUltima();
            throw;
        }
        if (Contrato < 0 || !(Lida == Chave)) {
            ++Contrato;
            Chave = std::move(Lida);
            if (Contrato % FContratosPorTrecho == 0 && Contrato > 0) {
                // The next share opens with the last contract of this one, unseen; the row just read, which
                // opens a contract, moves on to it.
                TPorcaoLinhas Seguinte;
                Seguinte.Reservar(FPorcao.Tamanho());
                Seguinte.AcrescentarContrato(FPorcao.Contratos().back().first, FPorcao.Contratos().back().second);
                for (std::size_t Indice = InicioDoContrato; Indice + 1 < FPorcao.Quantidade(); ++Indice) {
                    Seguinte.AcrescentarDe(FPorcao, Indice, -1);
                }
                ++FTrecho;
                Seguinte.AcrescentarDe(FPorcao, FPorcao.Quantidade() - 1, FTrecho);
                FAquecimento = Seguinte.Quantidade() - 1;
                TPorcaoLinhas Lido = std::exchange(FPorcao, std::move(Seguinte));
                Lido.RetirarUltima();
                if (!Entregar(FTrecho - 1, std::move(Lido))) {
                    return;
                }
            }
            InicioDoContrato = FPorcao.Quantidade() - 1;
            FPorcao.AcrescentarContrato(FChave->ValorCampo(0), FChave->ValorCampo(1));
        }
        if (FPorcao.Quantidade() == FAquecimento + 1) {
            TPorcaoLinhas& Primeira = FPrimeiras[static_cast<std::size_t>(FTrecho % FTrabalhadores)];
            Primeira = TPorcaoLinhas();
            Primeira.AcrescentarContrato(FPorcao.Contratos().back().first, FPorcao.Contratos().back().second);
            Primeira.AcrescentarDe(FPorcao, FAquecimento, -1);
        }
    }
    if (!FPorcao.Vazia()) {
        Entregar(FTrecho, std::move(FPorcao));
    }
}

void TLeitorPrincipal::EntregarAteAFalha()
{
    // A single run that read the first row of a share had printed the share before to its end. The workers of the
    // shares read whole, whose next share of their own never came, are each shown the row that followed theirs, as
    // a warm-up, which tells them that their last contract ended.
    const bool LeuOTrecho = FPorcao.Quantidade() > FAquecimento;
    for (int Trecho = std::max(0, FTrecho - FTrabalhadores + 1); Trecho < FTrecho; ++Trecho) {
        if (Trecho + 1 == FTrecho && !LeuOTrecho) {
            continue;
        }
        if (!Entregar(Trecho, FPrimeiras[static_cast<std::size_t>((Trecho + 1) % FTrabalhadores)])) {
            return;
        }
    }
    if (!FPorcao.Vazia()) {
        Entregar(FTrecho, std::move(FPorcao));
    }
}

void TLeitorPrincipal::Ler()
{
    std::optional<std::string> Falha;
    try {
        LerTudo();
    } catch (const Exception& Erro) {
        Falha = Erro.Message();
    } catch (const std::bad_alloc&) {
        Falha = "memória insuficiente";
    } catch (const std::exception& Erro) {
        Falha = Erro.what();
    }
    if (Falha) {
        try {
            EntregarAteAFalha();
        } catch (const std::bad_alloc&) {
            // The workers are told of the failure all the same, a share short.
        }
    }
    for (const std::unique_ptr<TFilaLinhas>& Fila : FFilas) {
        Fila->Terminar(Falha);
    }
}

void TLeitorPrincipal::Parar()
{
    for (const std::unique_ptr<TFilaLinhas>& Fila : FFilas) {
        Fila->Fechar();
    }
}
