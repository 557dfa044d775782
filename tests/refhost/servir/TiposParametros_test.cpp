// The type of a stored query's parameters, read from how its SQL compares them.
#include <gtest/gtest.h>

#include "refhost/servir/ServicoImpressao.h"

namespace {

// Asks for one name at a time, so its answer stands at index 0; at() raises when the answer is
// empty, which fails the test instead of reading past the end.
TTipoParametro Tipo(const std::string& Sql, const std::string& Nome)
{
    return TiposDosParametros(Sql, {Nome}).at(0).Tipo;
}

TEST(TiposParametros, PelaColunaComparada)
{
    struct TCaso {
        const char* Sql;
        const char* Parametro;
        TTipoParametro Tipo;
    };
    // In the row with :pXY and :pX, matching only the start of the name would give pX the Data of
    // DataAviso; Inteiro, from CodigoEmpresa, is expected. The last row differs in letter case
    // both in the column and in the parameter.
    const TCaso Casos[] = {
        {"SELECT 1 FROM r WHERE r.CodigoEmpresa = :pEmpresa", "pEmpresa", TTipoParametro::Inteiro},
        {"SELECT 1 FROM r WHERE r.DataRescisao BETWEEN :pInicio AND :pFim", "pInicio", TTipoParametro::Data},
        {"SELECT 1 FROM r WHERE r.DataRescisao BETWEEN :pInicio AND :pFim", "pFim", TTipoParametro::Data},
        {"SELECT 1 FROM r WHERE :pAte >= DATARESC", "pAte", TTipoParametro::Data},
        {"SELECT 1 FROM r WHERE r.UF=:pEstado", "pEstado", TTipoParametro::Texto},
        // Compared with nothing, the parameter's own name tells.
        {"SELECT 1 FROM r WHERE (:pCodigoFilial IS NULL)", "pCodigoFilial", TTipoParametro::Inteiro},
        {"SELECT 1 FROM r WHERE lower(x) LIKE :pNome", "pNome", TTipoParametro::Texto},
        // A longer name that starts the same is another parameter.
        {"SELECT 1 FROM r WHERE r.DataAviso = :pXY AND r.CodigoEmpresa = :pX", "pX", TTipoParametro::Inteiro},
        {"SELECT 1 FROM r WHERE r.codigoempresa = :PEMPRESA", "pEmpresa", TTipoParametro::Inteiro},
    };
    for (const TCaso& Caso : Casos) {
        // The cases share this one assertion, so the SQL and the parameter are printed to tell
        // which row failed.
        EXPECT_EQ(Tipo(Caso.Sql, Caso.Parametro), Caso.Tipo) << Caso.Sql << " / " << Caso.Parametro;
    }
}

TEST(TiposParametros, NaOrdemPedida)
{
    // The SQL mentions b before a, so an answer in the order of the text would come out swapped.
    const auto Tipos = TiposDosParametros("WHERE a.CodigoEmpresa = :b AND a.DataAviso < :a", {"a", "b"});
    ASSERT_EQ(Tipos.size(), 2U);
    EXPECT_EQ(Tipos[0].Nome, "a");
    EXPECT_EQ(Tipos[0].Tipo, TTipoParametro::Data);
    EXPECT_EQ(Tipos[1].Tipo, TTipoParametro::Inteiro);
}

}  // namespace
