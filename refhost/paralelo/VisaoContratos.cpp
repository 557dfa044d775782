#include "refhost/paralelo/VisaoContratos.h"

TVisaoContratos::TVisaoContratos(TFilaLinhas& Fila, const TColunasConsulta& Colunas, int Total, TBanco* Banco)
    : FFila(Fila), FColunas(Colunas), FTotal(Total), FBanco(Banco)
{
}

TVisaoContratos::~TVisaoContratos()
{
    if (FBanco != nullptr) {
        FBanco->PrincipalEncerrado(*this);
    }
}

void TVisaoContratos::AvisarContratos() const
{
    const int Empresa = FColunas.Indice("CodigoEmpresa");
    const int Contrato = FColunas.Indice("CodigoFuncContr");
    std::vector<std::pair<Variant, Variant>> Contratos;
    for (const TLinhaRepartida& Linha : FPorcao) {
        const std::vector<Variant>& Valores = *Linha.Valores;
        std::pair<Variant, Variant> Chave(Valores[static_cast<std::size_t>(Empresa)],
                                          Valores[static_cast<std::size_t>(Contrato)]);
        if (Contratos.empty() || Contratos.back() != Chave) {
            Contratos.push_back(std::move(Chave));
        }
    }
    FBanco->ContratosAdiante(*this, Contratos);
}

bool TVisaoContratos::Avancar()
{
    while (FProxima == FPorcao.size()) {
        std::optional<TPorcaoLinhas> Porcao = FFila.Tirar();
        if (!Porcao) {
            return false;
        }
        FPorcao = std::move(*Porcao);
        FProxima = 0;
        if (FBanco != nullptr) {
            AvisarContratos();
        }
    }
    FAnterior = std::move(FLida);
    FLida = std::move(FPorcao[FProxima++]);
    return true;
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

const TLinhaRepartida* TVisaoContratos::Atual() const
{
    const TLinhaRepartida& Linha = FNaAnterior ? FAnterior : FLida;
    return Linha.Valores ? &Linha : nullptr;
}

int TVisaoContratos::RecNo() const
{
    const TLinhaRepartida* Linha = Atual();
    return Linha != nullptr ? Linha->Posicao : 0;
}

bool TVisaoContratos::IsEmpty() const { return Atual() == nullptr; }

const std::string& TVisaoContratos::NomeCampo(int Indice) const
{
    ExigirCampo(Indice);
    return FColunas.Nome(Indice);
}

Variant TVisaoContratos::ValorCampo(int Indice) const
{
    const Variant* Valor = ValorCampoEmprestado(Indice);
    return Valor != nullptr ? *Valor : Variant();
}

const Variant* TVisaoContratos::ValorCampoEmprestado(int Indice) const
{
    ExigirCampo(Indice);
    const TLinhaRepartida* Linha = Atual();
    return Linha != nullptr ? &(*Linha->Valores)[static_cast<std::size_t>(Indice)] : nullptr;
}

int TVisaoContratos::TrechoAtual() const
{
    const TLinhaRepartida* Linha = Atual();
    return Linha != nullptr ? Linha->Trecho : -1;
}

std::shared_ptr<const std::vector<Variant>> TVisaoContratos::LinhaAtual() const
{
    const TLinhaRepartida* Linha = Atual();
    return Linha != nullptr ? Linha->Valores : nullptr;
}
