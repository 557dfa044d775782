// The cursor both engines' data sets share: the engine delivers the query's rows one at a time, and only the current
// and the previous row are kept, so a main query of a million rows costs the memory of two.
#pragma once

#include <string>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/dados/ColunasConsulta.h"

// First, Next and one Prior are cheap; a Prior that goes further back than the row before the furthest one read
// starts the query over and reads up to the row asked for (the plug-in only ever steps back one row and on again).
// IsEmpty needs no count; RecordCount is the engine's.
class TDataSetCursor : public TDataSet {
public:
    ~TDataSetCursor() override;

    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override { return FEof; }
    bool IsEmpty() const override { return FLidas == 0; }
    int RecNo() const override { return FPosicao; }

    int FieldCount() const override { return FColunas.Quantidade(); }
    const std::string& NomeCampo(int Indice) const override;
    int IndiceCampo(const std::string& Nome) const override;
    Variant ValorCampo(int Indice) const override;
    const Variant* ValorCampoEmprestado(int Indice) const override;

    // For a reading that hands the rows on to other threads: the first call packs the query's first row, each
    // later one steps onto the next row and packs it, appending its values to Bytes (LinhasEmpacotadas.h) straight
    // from the engine's row, without the Variant row the other operations read; false past the last row. Raises
    // as Next does. Meanwhile the data set stands on no row (RecNo 0, null values, Eof) until First starts it over.
    bool EmpacotarProxima(std::string& Bytes);

protected:
    // Descricao names the query in messages ("na consulta 'ReciboRescisao'").
    explicit TDataSetCursor(std::string Descricao);

    // The query's columns, once the engine knows them; the kept rows take their width.
    void DefinirColunas(std::vector<std::string> Nomes);
    // No row: what the data set reads as until a run stands on one, also when the run fails.
    void Esvaziar();
    // Starts the query over (Recomecar) and stands on row Linha, or on the last when it has fewer.
    void Posicionar(int Linha);
    // The rows delivered since the query last started.
    int Lidas() const { return FLidas; }

    // Starts the query over: the next AvancarLinha gives its first row.
    virtual void Recomecar() = 0;
    // Onto the query's next row; false past its last one, and every time after until Recomecar.
    virtual bool AvancarLinha() = 0;
    // The current row's columns into Linha, whose storage is reused from row to row.
    virtual void LerLinha(std::vector<Variant>& Linha) = 0;
    // The current row's columns, appended packed to Bytes. By default read as a Variant row and packed from it;
    // the engines pack straight from their own row.
    virtual void EmpacotarLinha(std::string& Bytes);

    const std::string FDescricao;

private:
    using TLinha = std::vector<Variant>;

    bool LerProxima();
    // Counts a row delivered; raises past what a data set holds.
    void ContarLida();
    const TLinha& LinhaAtual() const { return FPosicao == FLidas ? FLida : FAnterior; }

    TColunasConsulta FColunas{std::vector<std::string>{}};
    int FLidas = 0;    // rows delivered since the query last started; FLida is the last of them
    int FPosicao = 0;  // the current row: FLidas or FLidas - 1 (0 when empty)
    bool FEof = true;
    bool FEmpacotando = false;  // EmpacotarProxima reads the rows: FLida and FAnterior are not theirs
    TLinha FLida;
    TLinha FAnterior;
};
