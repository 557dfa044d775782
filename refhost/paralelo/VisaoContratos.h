// What one worker of a parallel print sees of the main query: the rows of its own shares, as the one reading of
// the query hands them over (LeitorPrincipal.h), each share preceded by the contract before it, printed unseen so
// that the report parameters stand where a single run leaves them (sections before the values show the previous
// contract's).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/dados/Banco.h"
#include "refhost/dados/ColunasConsulta.h"
#include "refhost/paralelo/FilaLinhas.h"

// RecNo is the row's position in the whole query; RecordCount is Total, the whole query's. First, Next and one
// Prior behave as on the engines' data sets. A failure of the reading is raised by the Next that would have
// stepped onto the row that failed, as the engine's cursor raises it in a single run.
class TVisaoContratos final : public TDataSet {
public:
    // Fila, Colunas and Banco must outlive the view. Banco, the worker's session, is told the contracts of each
    // portion of rows as the view takes it, to fetch the plug-in's lookups ahead where its engine does; nullptr:
    // nobody is told.
    TVisaoContratos(TFilaLinhas& Fila, const TColunasConsulta& Colunas, int Total, TBanco* Banco);
    ~TVisaoContratos() override;

    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override { return FEof; }
    int RecordCount() const override { return FTotal; }
    int RecNo() const override;
    bool IsEmpty() const override;

    int FieldCount() const override { return FColunas.Quantidade(); }
    const std::string& NomeCampo(int Indice) const override;
    int IndiceCampo(const std::string& Nome) const override { return FColunas.Indice(Nome); }
    Variant ValorCampo(int Indice) const override;
    const Variant* ValorCampoEmprestado(int Indice) const override;

    // The share of the current row's contract; -1 on a warm-up contract and before the first row.
    int TrechoAtual() const;
    // Called when the cursor steps on, past the contract it stepped back onto, into another share or a warm-up:
    // the plug-in steps back only to print the contract that ended, so the share before is then printed whole.
    void AoDeixarTrecho(std::function<void()> Acao) { FAoDeixarTrecho = std::move(Acao); }
    // The current row's values, shared so that what was recorded of it outlives the cursor's move.
    std::shared_ptr<const std::vector<Variant>> LinhaAtual() const;

private:
    struct TLinhaVista {
        std::shared_ptr<std::vector<Variant>> Valores;
        int Posicao = 0;  // in the whole query, 1-based
        int Trecho = -1;  // -1 for a warm-up row
    };

    // Onto the next row handed over; false when there is none.
    bool Avancar();
    const TLinhaVista* Atual() const;

    TFilaLinhas& FFila;
    const TColunasConsulta& FColunas;
    int FTotal;
    TBanco* FBanco;

    TPorcaoLinhas FPorcao;     // the portion being read
    std::size_t FProxima = 0;  // its next row
    bool FComecou = false;     // First was called
    TLinhaVista FLida;         // the last row presented
    TLinhaVista FAnterior;     // the one before it
    bool FNaAnterior = false;
    bool FEof = true;
    std::function<void()> FAoDeixarTrecho;
};
