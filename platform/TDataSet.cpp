/*
 * Turns the column values of a data set into the types callers ask for. A field holds only a
 * pointer to its data set and a column index, so each read asks the data set again and the field
 * must not outlive it. Columns are checked when a field is looked up; the conversions then raise
 * Exception, naming the column, for a text they cannot read.
 */
#include "platform/TDataSet.h"

#include <limits>

#include "platform/Conversoes.h"
#include "platform/Formatacao.h"

namespace {

// It must never return: AsFloat and AsDateTime would otherwise run on to ParaReal with a text
// already refused.
[[noreturn]] void ValorInvalido(const TField& Campo, const Variant& Valor, const char* Tipo)
{
    throw Exception("O valor '" + Valor.TextoSimples() + "' do campo '" + Campo.FieldName() + "' não é " + Tipo + ".");
}

// Reads the column's value in place when the data set lends it, which spares a copy of the value on every read.
template <class TLeitor>
auto LerValor(const TDataSet& DataSet, int Indice, TLeitor Ler)
{
    if (const Variant* Emprestado = DataSet.ValorCampoEmprestado(Indice)) {
        return Ler(*Emprestado);
    }
    // The temporary lives only until Ler returns, so Ler must hand back a value and no reference
    // into it.
    return Ler(DataSet.ValorCampo(Indice));
}

}  // namespace

TField::TField(const TDataSet& DataSet, int Indice) : FDataSet(&DataSet), FIndice(Indice) {}

const std::string& TField::FieldName() const { return FDataSet->NomeCampo(FIndice); }

Variant TField::Value() const { return FDataSet->ValorCampo(FIndice); }

std::int32_t TField::AsInteger() const
{
    return LerValor(*FDataSet, FIndice, [this](const Variant& Valor) {
        std::optional<std::int32_t> Inteiro;
        switch (Valor.Tipo()) {
        // Empty and null both read as 0; a caller that must tell them from a stored 0 needs
        // Value().
        case Variant::TTipo::Vazio:
        case Variant::TTipo::Nulo: return std::int32_t{0};
        case Variant::TTipo::Inteiro: {
            // Within 32 bits is all it takes: an integer is always whole.
            using Limites = std::numeric_limits<std::int32_t>;
            const std::int64_t Largo = Valor.ComoInteiro();
            if (Largo >= Limites::min() && Largo <= Limites::max()) {
                Inteiro = static_cast<std::int32_t>(Largo);
            }
            break;
        }
        // 3.0 gives 3, while 3.5 or 3E9 leaves Inteiro empty and raises below.
        case Variant::TTipo::Real: Inteiro = RealParaInteiro32(Valor.ComoReal()); break;
        case Variant::TTipo::Texto:
            // A text column may hold a number written either way; only a whole one within 32 bits is an integer.
            Inteiro = TextoParaInteiro32(Valor.ComoTexto());
            // With ',' as separator, "1,5E3" fails as an integer but reads as the real 1500 and is
            // accepted; "1,5" is refused.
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
    });
}

double TField::AsFloat() const
{
    return LerValor(*FDataSet, FIndice, [this](const Variant& Valor) {
        if (Valor.Tipo() == Variant::TTipo::Texto) {
            // Follows the current decimal separator: with ',' set, "12,5" gives 12.5 and "12.5"
            // raises.
            if (const auto Real = TextoParaReal(Valor.ComoTexto())) {
                return *Real;
            }
            ValorInvalido(*this, Valor, "um número válido");
        }
        return Valor.ParaReal();
    });
}

TDateTime TField::AsDateTime() const
{
    return LerValor(*FDataSet, FIndice, [this](const Variant& Valor) {
        if (Valor.Tipo() == Variant::TTipo::Texto) {
            try {
                return TextoISOParaData(Valor.ComoTexto());
            } catch (const Exception&) {
                // The reader's own message cannot name the column.
                ValorInvalido(*this, Valor, "uma data válida (AAAA-MM-DD)");
            }
        }
        return Valor.ParaReal();
    });
}

std::string TField::AsString() const
{
    return LerValor(*FDataSet, FIndice, [](const Variant& Valor) { return Valor.TextoSimples(); });
}

TDataSet::~TDataSet() = default;

// Lending is optional: null sends LerValor to ValorCampo. An override's pointer must stay valid
// while the value is being converted.
const Variant* TDataSet::ValorCampoEmprestado(int /*Indice*/) const { return nullptr; }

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
    // The TField constructor checks nothing, so a bad index has to be stopped here.
    ExigirCampo(Indice);
    return TField(*this, Indice);
}

void TDataSet::ExigirCampo(int Indice) const
{
    if (!TemCampo(Indice)) {
        throw Exception("Não há campo na posição " + IntToStr(Indice) + "; o conjunto de dados tem " +
                        IntToStr(FieldCount()) + " campo(s).");
    }
}
