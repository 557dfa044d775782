// An in-memory data set built from typed columns and literal rows: the data of tests, benchmarks and fuzzing.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/TDataSet.h"

enum class TTipoCampo { Inteiro, Real, Texto, Data };

struct TColuna {
    std::string Nome;
    TTipoCampo Tipo = TTipoCampo::Texto;
};

class TDataSetMemoria : public TDataSet {
public:
    using TLinha = std::vector<Variant>;

    // Every row has one value per column, null or of the column's kind (an integer serves a Real or Data column);
    // anything else (an empty Variant included) raises Exception naming the row and the column, as does a column
    // name given twice. Integers in Real and Data columns are kept as doubles. Names are found without regard to
    // ASCII case, as database column names are. The cursor starts on the first row.
    TDataSetMemoria(std::vector<TColuna> Colunas, std::vector<TLinha> Linhas);
    ~TDataSetMemoria() override;

    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override { return FEof; }
    int RecordCount() const override { return static_cast<int>(FLinhas.size()); }
    int RecNo() const override { return FLinhas.empty() ? 0 : FAtual + 1; }

    int FieldCount() const override { return static_cast<int>(FColunas.size()); }
    const std::string& NomeCampo(int Indice) const override;
    int IndiceCampo(const std::string& Nome) const override;
    Variant ValorCampo(int Indice) const override;
    const Variant* ValorCampoEmprestado(int Indice) const override;

    const std::vector<TColuna>& Colunas() const { return FColunas; }

private:
    std::vector<TColuna> FColunas;
    std::vector<TLinha> FLinhas;
    int FAtual = 0;
    bool FEof = false;
};
