// A query's rows read both ways a host reads them: through the data set's cursor, value by value, and packed by
// the forward reading that hands rows to other threads (TLeituraEmpacotada), then unpacked. The engines' tests
// compare the two.
#pragma once

#include <string>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/dados/LeituraEmpacotada.h"
#include "refhost/dados/LinhasEmpacotadas.h"

using TLinhasDosCaminhos = std::vector<std::vector<Variant>>;

inline TLinhasDosCaminhos LinhasPeloCursor(TDataSet& Dados)
{
    TLinhasDosCaminhos Linhas;
    for (Dados.First(); !Dados.Eof(); Dados.Next()) {
        std::vector<Variant>& Linha = Linhas.emplace_back();
        for (int Coluna = 0; Coluna < Dados.FieldCount(); ++Coluna) {
            Linha.push_back(Dados.ValorCampo(Coluna));
        }
    }
    return Linhas;
}

// Each row packed into a buffer of its own, after bytes already there, which must stay as they were.
inline TLinhasDosCaminhos LinhasEmpacotadas(TDataSet& Dados)
{
    TLinhasDosCaminhos Linhas;
    TLeituraEmpacotada Leitura(Dados);
    for (std::string Bytes = "antes"; Leitura.Proxima(Bytes); Bytes = "antes") {
        if (Bytes.compare(0, 5, "antes") != 0) {
            throw Exception("a leitura empacotada escreveu sobre o que havia antes");
        }
        DesempacotarLinha(std::string_view(Bytes).substr(5), Linhas.emplace_back());
    }
    return Linhas;
}
