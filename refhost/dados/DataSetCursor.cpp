#include "refhost/dados/DataSetCursor.h"

#include <climits>
#include <utility>

#include "platform/TObject.h"
#include "refhost/dados/LinhasEmpacotadas.h"

TDataSetCursor::TDataSetCursor(std::string Descricao) : FDescricao(std::move(Descricao)) {}

TDataSetCursor::~TDataSetCursor() = default;

void TDataSetCursor::DefinirColunas(std::vector<std::string> Nomes)
{
    FColunas = TColunasConsulta(std::move(Nomes));
    FLida.resize(static_cast<std::size_t>(FColunas.Quantidade()));
    FAnterior.resize(static_cast<std::size_t>(FColunas.Quantidade()));
}

void TDataSetCursor::Esvaziar()
{
    FEmpacotando = false;
    FLidas = 0;
    FPosicao = 0;
    FEof = true;
}

void TDataSetCursor::Posicionar(int Linha)
{
    Esvaziar();
    Recomecar();
    while (FLidas < Linha && LerProxima()) {
    }
    FPosicao = FLidas;
    FEof = FLidas == 0;
}

bool TDataSetCursor::LerProxima()
{
    if (!AvancarLinha()) {
        return false;
    }
    std::swap(FLida, FAnterior);  // the vectors keep their storage, so stepping allocates nothing new per row
    LerLinha(FLida);
    ContarLida();
    return true;
}

void TDataSetCursor::ContarLida()
{
    if (FLidas == INT_MAX) {
        throw Exception("Erro " + FDescricao + ": a consulta tem mais linhas do que um conjunto de dados comporta.");
    }
    ++FLidas;
}

void TDataSetCursor::EmpacotarLinha(std::string& Bytes)
{
    // While packing, the Variant rows are nobody's: FLida is this row's storage.
    LerLinha(FLida);
    EmpacotarValores(FLida, Bytes);
}

bool TDataSetCursor::EmpacotarProxima(std::string& Bytes)
{
    if (!FEmpacotando) {
        // The query's first row is read already, as a Variant row, when it ran: that one is packed from there.
        if (FLidas != 1) {
            Posicionar(1);
        }
        FEmpacotando = true;
        FPosicao = 0;
        FEof = true;
        if (FLidas == 0) {
            return false;
        }
        EmpacotarValores(FLida, Bytes);
        return true;
    }
    if (!AvancarLinha()) {
        return false;
    }
    EmpacotarLinha(Bytes);
    ContarLida();
    return true;
}

void TDataSetCursor::First()
{
    if (FLidas <= 2 && !FEmpacotando) {
        // Row 1 is the one read or the one kept before it.
        FPosicao = FLidas == 0 ? 0 : 1;
        FEof = FLidas == 0;
        return;
    }
    Posicionar(1);
}

void TDataSetCursor::Next()
{
    if (FEmpacotando) {
        return;  // on no row, past the end
    }
    // Onto the newest row read, or one read now; failing that, past the end on the last row, which stays current.
    const bool Avancou = FLidas != 0 && (FPosicao < FLidas || LerProxima());
    if (Avancou) {
        FPosicao = FLidas;
    }
    FEof = !Avancou;
}

void TDataSetCursor::Prior()
{
    if (FLidas == 0 || FEmpacotando) {
        FEof = true;
        return;
    }
    if (FPosicao > 1) {
        if (FPosicao == FLidas) {
            --FPosicao;
        } else {
            Posicionar(FPosicao - 1);
        }
    }
    FEof = false;
}

const std::string& TDataSetCursor::NomeCampo(int Indice) const
{
    ExigirCampo(Indice);
    return FColunas.Nome(Indice);
}

int TDataSetCursor::IndiceCampo(const std::string& Nome) const { return FColunas.Indice(Nome); }

const Variant* TDataSetCursor::ValorCampoEmprestado(int Indice) const
{
    ExigirCampo(Indice);
    if (FPosicao == 0) {
        return nullptr;  // no row: ValorCampo answers null
    }
    return &LinhaAtual()[static_cast<std::size_t>(Indice)];
}

Variant TDataSetCursor::ValorCampo(int Indice) const
{
    const Variant* Valor = ValorCampoEmprestado(Indice);
    return Valor != nullptr ? *Valor : Variant::Nulo();
}
