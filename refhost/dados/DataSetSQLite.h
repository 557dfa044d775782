// The data set of a query on the reference host's SQLite database. Rows are read from the statement as the
// cursor moves and only the current and the previous row are kept, so a main query of a million rows costs the
// memory of two.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TParams.h"
#include "refhost/dados/CacheComandos.h"
#include "refhost/dados/DataSetCursor.h"

// The cursor is TDataSetCursor's; a step back further than one row runs the statement again. RecordCount is counted
// by the database when it is first asked for after the query ran, with the values the query ran with; a query
// nobody counts (a lookup run again for every contract) costs no count at all.
// REQUIRES: the database outlives the data set's use; destroying it afterwards is safe.
class TDataSetSQLite final : public TDataSetCursor {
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

    int RecordCount() const override;

private:
    void Recomecar() override;
    bool AvancarLinha() override;
    void LerLinha(std::vector<Variant>& Linha) override;
    void EmpacotarLinha(std::string& Bytes) override;

    void PrepararContagem() const;
    int Contar() const;
    void ExigirBancoAberto() const;

    std::weak_ptr<TCacheComandos> FCache;
    std::string FTexto;  // as SQLite read it, up to its ';'
    TComandoEmprestado FComando;
    std::vector<Variant> FValores;  // the parameters' values of the last run, in the statement's order

    // The count's statement, prepared on the first count and kept for the counts of later runs; FPercorrer when it
    // is the query itself, counted by running it through.
    mutable TComandoEmprestado FContagem;
    mutable bool FPercorrer = false;
    mutable std::optional<int> FTotal;  // counted on first demand
    bool FFim = false;                  // the statement said it is done; stepping it again would start it over
};
