#include "refhost/paralelo/VisaoContratos.h"

namespace {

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

TVisaoContratos::TVisaoContratos(std::unique_ptr<TDataSet> Todas, int Trabalhador, int Trabalhadores,
                                 int ContratosPorTrecho, int Total)
    : FTodas(std::move(Todas)),
      FTrabalhador(Trabalhador),
      FTrabalhadores(Trabalhadores),
      FContratosPorTrecho(ContratosPorTrecho),
      FTotal(Total),
      FIndiceEmpresa(ExigirColuna(*FTodas, "CodigoEmpresa")),
      FIndiceContrato(ExigirColuna(*FTodas, "CodigoFuncContr")),
      FIndiceComplementar(ExigirColuna(*FTodas, "Complementar"))
{
}

TVisaoContratos::~TVisaoContratos() = default;

TVisaoContratos::TChave TVisaoContratos::LerChave() const
{
    // As the plug-in compares them, so that both see the same contracts.
    return {TField(*FTodas, FIndiceEmpresa).AsInteger(), TField(*FTodas, FIndiceContrato).AsInteger(),
            TField(*FTodas, FIndiceComplementar).AsString()};
}

int TVisaoContratos::PapelDoContrato(int Contrato) const
{
    const int Trecho = Contrato / FContratosPorTrecho;
    if (Trecho % FTrabalhadores == FTrabalhador) {
        return Trecho;
    }
    const int Seguinte = Contrato + 1;
    if (Seguinte % FContratosPorTrecho == 0 && (Seguinte / FContratosPorTrecho) % FTrabalhadores == FTrabalhador) {
        return -1;
    }
    return -2;
}

bool TVisaoContratos::Avancar()
{
    while (!FFimTodas) {
        if (FContrato < 0) {
            FTodas->First();
        } else {
            FTodas->Next();
        }
        if (FTodas->Eof()) {
            FFimTodas = true;
            break;
        }
        TChave Chave = LerChave();
        if (FContrato < 0 || !(Chave == FChave)) {
            ++FContrato;
            FChave = std::move(Chave);
        }
        const int Papel = PapelDoContrato(FContrato);
        if (Papel == -2) {
            continue;
        }
        auto Valores = std::make_shared<std::vector<Variant>>(static_cast<std::size_t>(FTodas->FieldCount()));
        for (int Indice = 0; Indice < FTodas->FieldCount(); ++Indice) {
            const Variant* Emprestado = FTodas->ValorCampoEmprestado(Indice);
            (*Valores)[static_cast<std::size_t>(Indice)] = Emprestado != nullptr ? *Emprestado
                                                                                 : FTodas->ValorCampo(Indice);
        }
        FAnterior = std::move(FLida);
        FLida = {std::move(Valores), FTodas->RecNo(), Papel};
        return true;
    }
    return false;
}

void TVisaoContratos::First()
{
    if (FComecou) {
        throw Exception("A consulta principal de um trabalhador de --paralelo só é lida uma vez.");
    }
    FComecou = true;
    FEof = !Avancar();
    FNaAnterior = false;
}

void TVisaoContratos::Next()
{
    if (FNaAnterior) {
        FNaAnterior = false;
        if (FLida.Trecho != FAnterior.Trecho && FAnterior.Trecho >= 0 && FAoDeixarTrecho) {
            FAoDeixarTrecho();
        }
        return;
    }
    if (FEof || !Avancar()) {
        FEof = true;
    }
}

void TVisaoContratos::Prior()
{
    if (!FNaAnterior && FAnterior.Valores) {
        FNaAnterior = true;
        FEof = false;
    }
}

const TVisaoContratos::TLinhaVista* TVisaoContratos::Atual() const
{
    const TLinhaVista& Linha = FNaAnterior ? FAnterior : FLida;
    return Linha.Valores ? &Linha : nullptr;
}

int TVisaoContratos::RecNo() const
{
    const TLinhaVista* Linha = Atual();
    return Linha != nullptr ? Linha->Posicao : 0;
}

bool TVisaoContratos::IsEmpty() const { return Atual() == nullptr; }

Variant TVisaoContratos::ValorCampo(int Indice) const
{
    const Variant* Valor = ValorCampoEmprestado(Indice);
    return Valor != nullptr ? *Valor : Variant();
}

const Variant* TVisaoContratos::ValorCampoEmprestado(int Indice) const
{
    ExigirCampo(Indice);
    const TLinhaVista* Linha = Atual();
    return Linha != nullptr ? &(*Linha->Valores)[static_cast<std::size_t>(Indice)] : nullptr;
}

int TVisaoContratos::TrechoAtual() const
{
    const TLinhaVista* Linha = Atual();
    return Linha != nullptr ? Linha->Trecho : -1;
}

std::shared_ptr<const std::vector<Variant>> TVisaoContratos::LinhaAtual() const
{
    const TLinhaVista* Linha = Atual();
    return Linha != nullptr ? Linha->Valores : nullptr;
}
