// What one worker of a parallel print sees of the main query: its own share of the contracts, with the contract
// before each share of it printed unseen, so that the report parameters stand where a single run leaves them
// (sections before the values show the previous contract's).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TDataSet.h"

// The contracts come in shares of ContratosPorTrecho in the query's order; share T belongs to worker T mod
// Trabalhadores. The view reads the whole query and presents, in order, the rows of its worker's shares, each
// preceded by the previous share's last contract (its warm-up). RecNo is the row's position in the whole query;
// RecordCount is Total, the whole query's. First, Next and one Prior behave as on the engines' data sets.
class TVisaoContratos final : public TDataSet {
public:
    // One contract's rows, as the plug-in tells contracts apart.
    struct TChave {
        int Empresa = 0;
        int Contrato = 0;
        std::string Complementar;
        bool operator==(const TChave&) const = default;
    };

    // Todas is the whole main query, open; the view owns it. Raises Exception when it lacks the key columns.
    TVisaoContratos(std::unique_ptr<TDataSet> Todas, int Trabalhador, int Trabalhadores, int ContratosPorTrecho,
                    int Total);
    ~TVisaoContratos() override;

    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override { return FEof; }
    int RecordCount() const override { return FTotal; }
    int RecNo() const override;
    bool IsEmpty() const override;

    int FieldCount() const override { return FTodas->FieldCount(); }
    const std::string& NomeCampo(int Indice) const override { return FTodas->NomeCampo(Indice); }
    int IndiceCampo(const std::string& Nome) const override { return FTodas->IndiceCampo(Nome); }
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
        std::shared_ptr<const std::vector<Variant>> Valores;
        int Posicao = 0;  // in the whole query, 1-based
        int Trecho = -1;  // -1 for a warm-up row
    };

    // Onto the query's next row that this worker presents; false when there is none.
    bool Avancar();
    // The share the contract belongs to, -1 for a warm-up, -2 for one this worker does not see.
    int PapelDoContrato(int Contrato) const;
    TChave LerChave() const;
    const TLinhaVista* Atual() const;

    std::unique_ptr<TDataSet> FTodas;
    int FTrabalhador;
    int FTrabalhadores;
    int FContratosPorTrecho;
    int FTotal;
    int FIndiceEmpresa;
    int FIndiceContrato;
    int FIndiceComplementar;

    bool FComecou = false;   // First was called and the query read from its start
    bool FFimTodas = false;  // the whole query was read
    int FContrato = -1;      // the contract of the query's current row, counted from 0
    TChave FChave;
    TLinhaVista FLida;      // the last row presented
    TLinhaVista FAnterior;  // the one before it
    bool FNaAnterior = false;
    bool FEof = true;
    std::function<void()> FAoDeixarTrecho;
};
