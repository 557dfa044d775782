// The data set of a query on a PostgreSQL server. The query runs as a cursor fetched in batches, and only the
// current and the previous row are kept besides the batch, so a main query of a million rows costs the memory of
// one batch.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TParams.h"
#include "refhost/dados/Banco.h"
#include "refhost/dados/DataSetCursor.h"
#include "refhost/dados/ParametrosPostgres.h"
#include "refhost/dados/SessaoPostgres.h"

// The cursor is TDataSetCursor's. A query that answers the same however often it runs (Repetivel) is read through
// a forward cursor, counted by a count(*) of its own and run again from its start for a step back further than
// one row. Any other the server runs once for each set of values and keeps its rows: a step back further than one
// row reads them again from their start, and RecordCount, when first asked for, moves the server's cursor to their
// end and back, so that the query does not run again to be counted (nor a function it calls act twice).
// REQUIRES: the database outlives the data set's use; destroying it afterwards is safe.
class TDataSetPostgres final : public TDataSetCursor {
public:
    // Declares the query's cursor with the list's values and stands on the first row. Descricao names the query
    // in messages ("na consulta 'ReciboRescisao'").
    // DeUmaVez runs the query as a prepared statement and keeps its whole result instead of a cursor's batch.
    TDataSetPostgres(const std::shared_ptr<TSessaoPostgres>& Sessao, TTextoPostgres Texto, std::string Descricao,
                     const TParams* Params, TLeitura Leitura = TLeitura::EmLotes);
    ~TDataSetPostgres() override;

    // Runs the query again with the list's current values; it stands on its first row afterwards.
    void Executar(const TParams* Params);
    bool PertenceA(const TSessaoPostgres& Sessao) const;

    int RecordCount() const override;

    // Rows fetched from the server at a time.
    static constexpr int TamanhoLote = 1000;

private:
    void Recomecar() override;
    bool AvancarLinha() override;
    void LerLinha(std::vector<Variant>& Linha) override;
    void EmpacotarLinha(std::string& Bytes) override;

    TSessaoPostgres& Sessao() const;
    void Buscar();
    void LerColunas();
    void Fechar() noexcept;

    std::weak_ptr<TSessaoPostgres> FSessao;
    TTextoPostgres FTexto;
    std::string FCursor;
    std::string FTextoCursor;  // the DECLARE of the cursor over the query's rows
    TLeitura FLeitura;
    bool FRepetivel;          // the query may run again: a forward cursor, counted by a count(*) of its own
    TValoresPG FValores;      // of the last run, for its count and a repositioning
    bool FConsultar = false;  // a new run: a whole result is asked for again, not read again from its start
    bool FDeclarado = false;

    TResultadoPG FLote;
    int FNoLote = 0;  // the next row of the batch to read
    // The rows fetched since the cursor last started: the server's cursor stands on the last, or a batch further
    // once the rows are counted and the next batch is fetched ahead.
    std::int64_t FNoCursor = 0;
    bool FFim = false;  // the cursor gave its last row
    bool FColunasLidas = false;
    std::vector<TTipoColunaPG> FTipos;

    mutable std::optional<int> FTotal;
};
