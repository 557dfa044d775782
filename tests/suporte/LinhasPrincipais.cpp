#include "tests/suporte/LinhasPrincipais.h"

#include <algorithm>

#include "platform/TDateTime.h"

// Adding or moving a column here means doing the same in Completa below, since the two are matched
// by position alone.
std::vector<TColuna> ColunasPrincipais()
{
    using enum TTipoCampo;
    return {{"CodigoEmpresa", Inteiro},  {"CodigoFuncContr", Inteiro},
            {"Complementar", Texto},     {"DiasSaldoSalario", Inteiro},
            {"DiasTrab", Inteiro},       {"CodigoSaque", Inteiro},
            {"AvosFeriasProp", Inteiro}, {"TipoEvento", Inteiro},
            {"CampoRescisao", Inteiro},  {"CodigoEvento", Inteiro},
            {"CodigoEstrut", Texto},     {"ValorEvento", Real},
            {"ReferEvento", Real},       {"DATARESC", Data}};
}

// A name in ColunasAusentes that matches no column is ignored. With no rows the data set still
// gets its columns.
std::unique_ptr<TDataSetMemoria> DadosPrincipaisSem(const std::vector<TLinhaEvento>& Linhas,
                                                    const std::vector<std::string>& ColunasAusentes)
{
    const std::vector<TColuna> Todas = ColunasPrincipais();
    std::vector<TColuna> Colunas;
    // One flag per full column, kept or not, so the name search runs once rather than for each
    // row.
    std::vector<bool> Manter;
    for (const TColuna& Coluna : Todas) {
        const bool Fica = std::find(ColunasAusentes.begin(), ColunasAusentes.end(), Coluna.Nome) ==
                          ColunasAusentes.end();
        Manter.push_back(Fica);
        if (Fica) {
            Colunas.push_back(Coluna);
        }
    }
    std::vector<TDataSetMemoria::TLinha> Valores;
    for (const TLinhaEvento& L : Linhas) {
        // DATARESC is converted even when its column is left out.
        const TDataSetMemoria::TLinha Completa = {L.CodigoEmpresa,  L.CodigoFuncContr,
                                                  L.Complementar,   L.DiasSaldoSalario,
                                                  L.DiasTrab,       L.CodigoSaque,
                                                  L.AvosFeriasProp, L.TipoEvento,
                                                  L.CampoRescisao,  L.CodigoEvento,
                                                  L.CodigoEstrut,   L.ValorEvento,
                                                  L.ReferEvento,    Variant(TextoISOParaData(L.DATARESC))};
        TDataSetMemoria::TLinha Linha;
        // Without "Complementar" (position 2), Manter[2] is false: 13 of 14 values remain and
        // DiasSaldoSalario moves from 3 to 2, as in Colunas.
        for (std::size_t I = 0; I < Completa.size(); ++I) {
            if (Manter[I]) {
                Linha.push_back(Completa[I]);
            }
        }
        Valores.push_back(std::move(Linha));
    }
    return std::make_unique<TDataSetMemoria>(std::move(Colunas), std::move(Valores));
}

std::unique_ptr<TDataSetMemoria> DadosPrincipais(const std::vector<TLinhaEvento>& Linhas)
{
    return DadosPrincipaisSem(Linhas, {});
}
