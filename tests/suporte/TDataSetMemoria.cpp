/*
 * Keeps a table in memory and moves a cursor over it. The constructor checks and converts every
 * value once, so the reading methods can index the rows without checking their shape again. First,
 * Next and Prior change only the row index and the end flag, and field reads use that index alone,
 * so they still give the last row after Next has reached the end.
 */
#include "tests/suporte/TDataSetMemoria.h"

#include "platform/Formatacao.h"
#include "platform/Texto.h"

namespace {

const char* NomeTipoCampo(TTipoCampo Tipo)
{
    switch (Tipo) {
    case TTipoCampo::Inteiro: return "Inteiro";
    case TTipoCampo::Real: return "Real";
    case TTipoCampo::Texto: return "Texto";
    case TTipoCampo::Data: return "Data";
    }
    return "desconhecido";
}

// The value as the column holds it, or false when it does not serve the column. Integers in Real and Data
// columns become doubles, so that every value of a column reads back in the column's kind.
bool AjustarAoTipo(Variant& Valor, TTipoCampo Tipo)
{
    using enum Variant::TTipo;
    // Null fits a column of any kind, so it is accepted before the kinds are compared.
    if (Valor.Tipo() == Nulo) {
        return true;
    }
    switch (Tipo) {
    case TTipoCampo::Inteiro: return Valor.Tipo() == Inteiro;
    case TTipoCampo::Texto: return Valor.Tipo() == Texto;
    case TTipoCampo::Real:
    case TTipoCampo::Data:
        if (Valor.Tipo() == Inteiro) {
            // Changes the caller's value in place: an integer 100 in a Real column is stored as
            // 100.0, and the test below then sees a Real.
            Valor = static_cast<double>(Valor.ComoInteiro());
        }
        return Valor.Tipo() == Real;
    }
    return false;
}

}  // namespace

// The end flag is computed from the member FLinhas, which is declared before it and so already
// holds the rows; the parameter has been moved from by then.
TDataSetMemoria::TDataSetMemoria(std::vector<TColuna> Colunas, std::vector<TLinha> Linhas)
    : FColunas(std::move(Colunas)), FLinhas(std::move(Linhas)), FEof(FLinhas.empty())
{
    for (std::size_t I = 0; I < FColunas.size(); ++I) {
        for (std::size_t J = 0; J < I; ++J) {
            if (IgualIgnorandoCaixa(FColunas[I].Nome, FColunas[J].Nome)) {
                throw Exception("A coluna '" + FColunas[I].Nome + "' aparece mais de uma vez.");
            }
        }
    }
    for (std::size_t L = 0; L < FLinhas.size(); ++L) {
        TLinha& Linha = FLinhas[L];
        const std::string NomeLinha = "A linha " + IntToStr(static_cast<std::int64_t>(L) + 1);
        // Checked before the loop below, which indexes the row by column number.
        if (Linha.size() != FColunas.size()) {
            throw Exception(NomeLinha + " tem " + IntToStr(static_cast<std::int64_t>(Linha.size())) +
                            " valor(es) para " + IntToStr(static_cast<std::int64_t>(FColunas.size())) + " coluna(s).");
        }
        for (std::size_t C = 0; C < FColunas.size(); ++C) {
            if (!AjustarAoTipo(Linha[C], FColunas[C].Tipo)) {
                throw Exception(NomeLinha + " tem na coluna '" + FColunas[C].Nome + "' (" +
                                NomeTipoCampo(FColunas[C].Tipo) + ") o valor '" + Linha[C].TextoSimples() +
                                "', que não é desse tipo.");
            }
        }
    }
}

TDataSetMemoria::~TDataSetMemoria() = default;

void TDataSetMemoria::First()
{
    FAtual = 0;
    FEof = FLinhas.empty();
}

// With three rows the index goes 0, 1, 2; a third call leaves it at 2 and sets only the end flag.
// With no rows the flag stays set.
void TDataSetMemoria::Next()
{
    if (FAtual + 1 < RecordCount()) {
        ++FAtual;
        FEof = false;
    } else {
        FEof = true;
    }
}

// Leaves the end state as well as stepping back: after Next has run past row 3 of 3, this goes to
// row 2, since the index was still on row 3.
void TDataSetMemoria::Prior()
{
    if (FAtual > 0) {
        --FAtual;
    }
    FEof = FLinhas.empty();
}

const std::string& TDataSetMemoria::NomeCampo(int Indice) const
{
    ExigirCampo(Indice);
    return FColunas[static_cast<std::size_t>(Indice)].Nome;
}

int TDataSetMemoria::IndiceCampo(const std::string& Nome) const
{
    for (std::size_t I = 0; I < FColunas.size(); ++I) {
        if (IgualIgnorandoCaixa(FColunas[I].Nome, Nome)) {
            return static_cast<int>(I);
        }
    }
    return -1;
}

Variant TDataSetMemoria::ValorCampo(int Indice) const { return *ValorCampoEmprestado(Indice); }

// The pointer leads into the stored row, so it lasts no longer than the data set, and it keeps
// showing the same row's value after the cursor moves.
const Variant* TDataSetMemoria::ValorCampoEmprestado(int Indice) const
{
    // Static, so the pointer returned for a data set without rows stays valid after the call.
    static const Variant Nulo = Variant::Nulo();
    ExigirCampo(Indice);
    if (FLinhas.empty()) {
        return &Nulo;
    }
    return &FLinhas[static_cast<std::size_t>(FAtual)][static_cast<std::size_t>(Indice)];
}
