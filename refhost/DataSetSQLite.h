// The data set of a query on the reference host's SQLite database. Rows are read from the statement as the
// cursor moves and only the current and the previous row are kept, so a main query of a million rows costs the
// memory of two.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TDataSet.h"
#include "platform/TParams.h"
#include "refhost/CacheComandos.h"

// Cursor: First, Next and one Prior are cheap; a Prior that goes further back than the row before the furthest
// one read re-runs the statement up to the row asked for (the plug-in only ever steps back one row and on
// again). RecordCount is counted by the database when it is first asked for after the query ran, with the values
// the query ran with; IsEmpty needs no count.
// REQUIRES: the database outlives the data set's use; destroying it afterwards is safe.
class TDataSetSQLite : public TDataSet {
public:
    // Prepares Texto (one statement that only reads) and runs it with the list's values, standing on the first
    // row. Descricao names the query in messages ("na consulta 'ReciboRescisao'").
    TDataSetSQLite(const std::shared_ptr<TCacheComandos>& Cache, std::string Texto, std::string Descricao,
                   const TParams* Params);
    ~TDataSetSQLite() override;

    // Runs the query again with the list's current values; it stands on its first row afterwards.
    void Executar(const TParams* Params);
    // Whether the data set was opened on the database that owns this cache.
    bool PertenceA(const TCacheComandos& Cache) const;

    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override { return FEof; }
    int RecordCount() const override;
    bool IsEmpty() const override { return FLidas == 0; }
    int RecNo() const override { return FPosicao; }

    int FieldCount() const override { return static_cast<int>(FNomes.size()); }
    const std::string& NomeCampo(int Indice) const override;
    int IndiceCampo(const std::string& Nome) const override;
    Variant ValorCampo(int Indice) const override;
    const Variant* ValorCampoEmprestado(int Indice) const override;

private:
    using TLinha = std::vector<Variant>;

    void PrepararContagem(const TParams* Params);
    int Contar() const;
    bool LerProxima();
    void Reposicionar(int Linha);
    void ExigirBancoAberto() const;

    std::weak_ptr<TCacheComandos> FCache;
    std::string FDescricao;
    std::vector<std::string> FTextosContagem;  // the count's texts, tried in this order
    TComandoEmprestado FComando;
    std::vector<std::string> FNomes;

    // The count's statement, bound with the values of the last run; empty when the query is counted by running it.
    TComandoEmprestado FContagem;
    mutable std::optional<int> FTotal;  // counted on first demand
    int FLidas = 0;                     // rows the statement has delivered since it last ran; FLida is the last of them
    int FPosicao = 0;                   // the current row: FLidas or FLidas - 1 (0 when empty)
    bool FEof = true;
    bool FFim = false;  // the statement said it is done; stepping it again would start it over
    TLinha FLida;
    TLinha FAnterior;
};
