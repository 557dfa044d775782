/*
 * Keeps an ordered list of named parameters whose values are held as Variant. A setter replaces
 * the value and its kind without consulting the declared type, and AsInteger converts on reading.
 * Access by position is checked and raises, while a search by name reports absence with a null
 * pointer.
 */
#include "platform/TParams.h"

#include "platform/Conversoes.h"
#include "platform/Formatacao.h"
#include "platform/Texto.h"

TParam::TParam(TFieldType Tipo, std::string Nome, TParamType Direcao)
    : FTipo(Tipo), FNome(std::move(Nome)), FDirecao(Direcao)
{
}

TParam::~TParam() = default;

void TParam::AsInteger(std::int32_t Valor) { FValor = Variant(Valor); }

void TParam::AsSmallInt(std::int16_t Valor) { FValor = Variant(static_cast<int>(Valor)); }

void TParam::AsString(std::string Valor) { FValor = Variant(std::move(Valor)); }

std::int32_t TParam::AsInteger() const
{
    std::optional<std::int32_t> Inteiro;
    switch (FValor.Tipo()) {
    case Variant::TTipo::Vazio:
    case Variant::TTipo::Nulo: return 0;
    // A double holds each 32-bit integer exactly, and a larger integer rounded by the cast still
    // lies outside 32 bits.
    case Variant::TTipo::Inteiro: Inteiro = RealParaInteiro32(static_cast<double>(FValor.ComoInteiro())); break;
    case Variant::TTipo::Real: Inteiro = RealParaInteiro32(FValor.ComoReal()); break;
    case Variant::TTipo::Texto: Inteiro = TextoParaInteiro32(FValor.ComoTexto()); break;
    }
    if (!Inteiro) {
        throw Exception("O valor '" + FValor.TextoSimples() + "' do parâmetro '" + FNome +
                        "' não é um inteiro válido.");
    }
    return *Inteiro;
}

std::string TParam::AsString() const { return FValor.TextoSimples(); }

TParams::TParams() = default;

namespace {

void ExigirPosicao(int Indice, int Total)
{
    // Runs before the callers cast to size_t, where -1 would turn into a huge index.
    if (Indice < 0 || Indice >= Total) {
        throw Exception("Não há parâmetro na posição " + IntToStr(Indice) + "; a lista tem " + IntToStr(Total) +
                        " parâmetro(s).");
    }
}

}  // namespace

TParams::~TParams() = default;

TParam& TParams::CreateParam(TFieldType Tipo, const std::string& Nome, TParamType Direcao)
{
    // Each parameter has its own allocation, so growth of the vector leaves earlier references
    // valid.
    FItens.push_back(std::make_unique<TParam>(Tipo, Nome, Direcao));
    return *FItens.back();
}

TParam& TParams::Items(int Indice)
{
    ExigirPosicao(Indice, Count());
    return *FItens[static_cast<std::size_t>(Indice)];
}

const TParam& TParams::Items(int Indice) const
{
    ExigirPosicao(Indice, Count());
    return *FItens[static_cast<std::size_t>(Indice)];
}

const TParam* TParams::FindParam(const std::string& Nome) const
{
    // With duplicate names, which CreateParam accepts, the earliest added wins.
    for (const auto& Param : FItens) {
        if (IgualIgnorandoCaixa(Param->Name(), Nome)) {
            return Param.get();
        }
    }
    return nullptr;
}
