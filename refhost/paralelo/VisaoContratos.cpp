/*
 * Reads rows that arrive in portions from a queue, forward only, with room for one step back.
 * Avancar does all the fetching and keeps the last two rows, FLida and FAnterior; FNaAnterior says
 * which of them Atual returns, and the accessors of the current row go through Atual. Until First
 * is called FEof is true, so Next takes nothing from the queue.
 */
#include "refhost/paralelo/VisaoContratos.h"

TVisaoContratos::TVisaoContratos(TFilaLinhas& Fila, const TColunasConsulta& Colunas, int Total, TBanco* Banco)
    : FFila(Fila), FColunas(Colunas), FTotal(Total), FBanco(Banco)
{
}

TVisaoContratos::~TVisaoContratos()
{
    // Avancar hands FBanco a reference to this object, so FBanco is told before the object goes.
    if (FBanco != nullptr) {
        FBanco->PrincipalEncerrado(*this);
    }
}

bool TVisaoContratos::Avancar()
{
    // A loop, because a portion can come with no rows. FBanco hears of each portion before its
    // first row is read.
    while (FProxima == FPorcao.Quantidade()) {
        std::optional<TPorcaoLinhas> Porcao = FFila.Tirar();
        if (!Porcao) {
            return false;
        }
        FPorcao = std::move(*Porcao);
        FProxima = 0;
        if (FBanco != nullptr) {
            FBanco->ContratosAdiante(*this, FPorcao.Contratos());
        }
    }
    // The row two steps back gives its storage to the new one, unless a recorded event still holds it.
    std::shared_ptr<std::vector<Variant>> Valores = std::move(FAnterior.Valores);
    // Valores is null on the first two calls, when there is no row two steps back yet.
    if (!Valores || Valores.use_count() != 1) {
        Valores = std::make_shared<std::vector<Variant>>();
    }
    FPorcao.Ler(FProxima, *Valores);
    FAnterior = std::move(FLida);
    FLida = {std::move(Valores), FPorcao.Posicao(FProxima), FPorcao.Trecho(FProxima)};
    ++FProxima;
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
        // Coming back from the earlier row takes nothing from the queue: with A and B read, Prior
        // shows A and this Next shows B again. The flag is cleared first, so the callback already
        // sees B as current.
        FNaAnterior = false;
        if (FLida.Trecho != FAnterior.Trecho && FAnterior.Trecho >= 0 && FAoDeixarTrecho) {
            FAoDeixarTrecho();
        }
        return;
    }
    // At the end Avancar leaves both kept rows alone, so the last row stays current while FEof is
    // true.
    if (FEof || !Avancar()) {
        FEof = true;
    }
}

void TVisaoContratos::Prior()
{
    // A second Prior in a row does nothing, nor does one made before two rows were read.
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
