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

TLeitorPrincipal::TLeitorPrincipal(TDataSet& Principal, int Trabalhadores, int ContratosPorTrecho)
    : FPrincipal(Principal),
      FTrabalhadores(Trabalhadores),
      FContratosPorTrecho(ContratosPorTrecho),
      FIndiceEmpresa(ExigirColuna(Principal, "CodigoEmpresa")),
      FIndiceContrato(ExigirColuna(Principal, "CodigoFuncContr")),
      FIndiceComplementar(ExigirColuna(Principal, "Complementar")),
      FPrimeiras(static_cast<std::size_t>(Trabalhadores))
{
    for (int Indice = 0; Indice < Trabalhadores; ++Indice) {
        FFilas.push_back(std::make_unique<TFilaLinhas>(TrechosEmEspera));
    }
}

TLeitorPrincipal::~TLeitorPrincipal() = default;

TLeitorPrincipal::TChave TLeitorPrincipal::LerChave() const
{
    // As the plug-in compares them, so that both see the same contracts.
    return {TField(FPrincipal, FIndiceEmpresa).AsInteger(), TField(FPrincipal, FIndiceContrato).AsInteger(),
            TField(FPrincipal, FIndiceComplementar).AsString()};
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
    for (FPrincipal.First(); !FPrincipal.Eof(); FPrincipal.Next()) {
        TChave Lida = LerChave();
        if (Contrato < 0 || !(Lida == Chave)) {
            ++Contrato;
            Chave = std::move(Lida);
            if (Contrato % FContratosPorTrecho == 0 && Contrato > 0) {
                // The next share opens with the last contract of this one, unseen.
                TPorcaoLinhas Seguinte;
                Seguinte.AcrescentarContrato(FPorcao.Contratos().back().first, FPorcao.Contratos().back().second);
                for (std::size_t Indice = InicioDoContrato; Indice < FPorcao.Quantidade(); ++Indice) {
                    Seguinte.AcrescentarDe(FPorcao, Indice, -1);
                }
                if (!Entregar(FTrecho, std::exchange(FPorcao, std::move(Seguinte)))) {
                    return;
                }
                ++FTrecho;
                FAquecimento = FPorcao.Quantidade();
            }
            InicioDoContrato = FPorcao.Quantidade();
            FPorcao.AcrescentarContrato(FPrincipal.ValorCampo(FIndiceEmpresa), FPrincipal.ValorCampo(FIndiceContrato));
        }
        FPorcao.Acrescentar(FPrincipal, FPrincipal.RecNo(), FTrecho);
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
