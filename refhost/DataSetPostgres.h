// The data set of a query on a PostgreSQL server. The query runs as a cursor fetched in batches, and only the
// current and the previous row are kept besides the batch, so a main query of a million rows costs the memory of
// one batch.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TDataSet.h"
#include "platform/TParams.h"
#include "refhost/Banco.h"
#include "refhost/ParametrosPostgres.h"
#include "refhost/SessaoPostgres.h"

// Cursor: First, Next and one Prior are cheap; a Prior that goes further back than the row before the furthest
// one read declares the cursor again and reads up to the row asked for (the plug-in only ever steps back one row
// and on again); the run's one snapshot gives the same rows again. RecordCount is counted by the server when it is
// first asked for after the query ran, with the values the query ran with; IsEmpty needs no count.
// REQUIRES: the database outlives the data set's use; destroying it afterwards is safe.
class TDataSetPostgres : public TDataSet {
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

    // Rows fetched from the server at a time.
    static constexpr int TamanhoLote = 1000;

private:
    using TLinha = std::vector<Variant>;

    TSessaoPostgres& Sessao() const;
    bool LerProxima();
    void Buscar();
    void LerColunas();
    void Reposicionar(int Linha, bool Consultar);
    void Fechar() noexcept;

    std::weak_ptr<TSessaoPostgres> FSessao;
    TTextoPostgres FTexto;
    std::string FTextoContagem;
    std::string FDescricao;
    std::string FCursor;
    TLeitura FLeitura;
    TValoresPG FValores;  // of the last run, for its count and a repositioning
    bool FDeclarado = false;

    TResultadoPG FLote;
    int FNoLote = 0;    // the next row of the batch to read
    bool FFim = false;  // the cursor gave its last row
    bool FColunasLidas = false;
    std::vector<std::string> FNomes;
    std::vector<TTipoColunaPG> FTipos;

    mutable std::optional<int> FTotal;
    int FLidas = 0;
    int FPosicao = 0;
    bool FEof = true;
    TLinha FLida;
    TLinha FAnterior;
};
