#include "platform/TDataSet.h"

#include "platform/Conversoes.h"
#include "platform/Formatacao.h"

namespace {

[[noreturn]] void ValorInvalido(const TField& Campo, const Variant& Valor, const char* Tipo)
{
    throw Exception("O valor '" + Valor.TextoSimples() + "' do campo '" + Campo.FieldName() + "' não é " + Tipo +
                    ".");
}

}  // namespace

TField::TField(const TDataSet& DataSet, int Indice) : FDataSet(&DataSet), FIndice(Indice) {}

const std::string& TField::FieldName() const { return FDataSet->NomeCampo(FIndice); }

Variant TField::Value() const { return FDataSet->ValorCampo(FIndice); }

std::int32_t TField::AsInteger() const
{
    const Variant Valor = Value();
    std::optional<std::int32_t> Inteiro;
    switch (Valor.Tipo()) {
    case Variant::TTipo::Vazio:
    case Variant::TTipo::Nulo: return 0;
    case Variant::TTipo::Inteiro:
        Inteiro = RealParaInteiro32(static_cast<double>(Valor.ComoInteiro()));
        break;
    case Variant::TTipo::Real: Inteiro = RealParaInteiro32(Valor.ComoReal()); break;
    case Variant::TTipo::Texto:
        // A text column may hold a number written either way; only a whole one within 32 bits is an integer.
        Inteiro = TextoParaInteiro32(Valor.ComoTexto());
        if (!Inteiro) {
            if (const auto Real = TextoParaReal(Valor.ComoTexto())) {
                Inteiro = RealParaInteiro32(*Real);
            }
        }
        break;
    }
    if (!Inteiro) {
        ValorInvalido(*this, Valor, "um inteiro válido");
    }
    return *Inteiro;
}

double TField::AsFloat() const
{
    const Variant Valor = Value();
    if (Valor.Tipo() == Variant::TTipo::Texto) {
        if (const auto Real = TextoParaReal(Valor.ComoTexto())) {
            return *Real;
        }
        ValorInvalido(*this, Valor, "um número válido");
    }
    return Valor.ParaReal();
}

TDateTime TField::AsDateTime() const
{
    const Variant Valor = Value();
    if (Valor.Tipo() == Variant::TTipo::Texto) {
        try {
            return TextoISOParaData(Valor.ComoTexto());
        } catch (const Exception&) {
            // The reader's own message cannot name the column.
            ValorInvalido(*this, Valor, "uma data válida (AAAA-MM-DD)");
        }
    }
    return Valor.ParaReal();
}

std::string TField::AsString() const { return Value().TextoSimples(); }

TDataSet::~TDataSet() = default;

TField TDataSet::FieldByName(const std::string& Nome) const
{
    const int Indice = IndiceCampo(Nome);
    if (Indice < 0) {
        throw Exception("Campo '" + Nome + "' não encontrado.");
    }
    return TField(*this, Indice);
}

TField TDataSet::Fields(int Indice) const
{
    if (Indice < 0 || Indice >= FieldCount()) {
        throw Exception("Não há campo na posição " + IntToStr(Indice) + "; o conjunto de dados tem " +
                        IntToStr(FieldCount()) + " campo(s).");
    }
    return TField(*this, Indice);
}
