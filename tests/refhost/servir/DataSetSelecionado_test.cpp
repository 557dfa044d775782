// The rows of the chosen contracts only, read as the plug-in reads a main query.
#include "refhost/servir/DataSetSelecionado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/suporte/TDataSetMemoria.h"

namespace {

// Evento numbers the rows 1 to 6, so a list of events tells exactly which rows were kept and in
// what order. The other three columns form the key: contract 10 appears under companies 1 and 2,
// and under company 1 both with and without the mark "A", so no single column is enough to pick a
// contract.
std::unique_ptr<TDataSet> TresContratos()
{
    return std::make_unique<TDataSetMemoria>(std::vector<TColuna>{{"CodigoEmpresa", TTipoCampo::Inteiro},
                                                                  {"CodigoFuncContr", TTipoCampo::Inteiro},
                                                                  {"Complementar", TTipoCampo::Texto},
                                                                  {"Evento", TTipoCampo::Inteiro}},
                                             std::vector<TDataSetMemoria::TLinha>{
                                                 {Variant(1), Variant(10), Variant(std::string()), Variant(1)},
                                                 {Variant(1), Variant(10), Variant(std::string()), Variant(2)},
                                                 {Variant(1), Variant(10), Variant(std::string("A")), Variant(3)},
                                                 {Variant(1), Variant(11), Variant::Nulo(), Variant(4)},
                                                 {Variant(1), Variant(11), Variant::Nulo(), Variant(5)},
                                                 {Variant(2), Variant(10), Variant(std::string()), Variant(6)},
                                             });
}

// Starts with First, so it reads everything wherever the cursor was, and leaves the data at Eof.
std::vector<int> Eventos(TDataSet& Dados)
{
    std::vector<int> Lidos;
    for (Dados.First(); !Dados.Eof(); Dados.Next()) {
        Lidos.push_back(Dados.FieldByName("Evento").AsInteger());
    }
    return Lidos;
}

TEST(DataSetSelecionado, SoAsLinhasDosContratosEscolhidos)
{
    struct TCaso {
        std::set<TChaveContrato> Escolhidos;
        std::vector<int> Eventos;
    };
    // Rows come out in the order of the underlying data, not of the keys: the fourth case gives 3
    // before 6. A key that matches nothing gives an empty set of rows, not an error.
    const TCaso Casos[] = {
        {{{"1", "10", ""}}, {1, 2}},
        {{{"1", "10", "A"}}, {3}},
        {{{"1", "11", ""}}, {4, 5}},  // a null mark is the termination itself
        {{{"2", "10", ""}, {"1", "10", "A"}}, {3, 6}},
        {{{"9", "9", ""}}, {}},
    };
    for (const TCaso& Caso : Casos) {
        // The rows are built anew for each case because the constructor takes them over as a
        // unique_ptr.
        TDataSetSelecionado Dados(TresContratos(), Caso.Escolhidos);
        EXPECT_EQ(Dados.RecordCount(), static_cast<int>(Caso.Eventos.size()));
        EXPECT_EQ(Dados.IsEmpty(), Caso.Eventos.empty());
        EXPECT_EQ(Eventos(Dados), Caso.Eventos);
        // The first read ended at Eof, so this one passes only if First really goes back to the
        // start of the selection.
        EXPECT_EQ(Eventos(Dados), Caso.Eventos) << "read a second time";
    }
}

TEST(DataSetSelecionado, UmPassoAtrasEAdianteComoOPluginFaz)
{
    // The selection keeps events 1, 2 and 6. RecNo counts from 1 among the kept rows only, so
    // event 6, the sixth row underneath, is record 3 here.
    TDataSetSelecionado Dados(TresContratos(), {{"1", "10", ""}, {"2", "10", ""}});
    EXPECT_EQ(Dados.RecNo(), 1);
    Dados.Next();
    Dados.Next();
    EXPECT_EQ(Dados.RecNo(), 3);
    EXPECT_EQ(Dados.FieldByName("Evento").AsInteger(), 6);
    Dados.Prior();
    EXPECT_EQ(Dados.RecNo(), 2);
    EXPECT_EQ(Dados.FieldByName("Evento").AsInteger(), 2);
    // From record 2, the first Next moves to record 3 and the second finds no further row, which
    // is what sets Eof.
    Dados.Next();
    Dados.Next();
    EXPECT_TRUE(Dados.Eof());
    EXPECT_EQ(Dados.FieldByName("Evento").AsInteger(), 6) << "Next on the last row stays on it";
}

TEST(DataSetSelecionado, SemAsColunasDoContratoRecusa)
{
    // Complementar is missing as well, but the message names only CodigoFuncContr. The refusal
    // comes from the constructor, before any row is read and even though no contract is chosen.
    auto Base = std::make_unique<TDataSetMemoria>(std::vector<TColuna>{{"CodigoEmpresa", TTipoCampo::Inteiro}},
                                                  std::vector<TDataSetMemoria::TLinha>{{Variant(1)}});
    try {
        TDataSetSelecionado Dados(std::move(Base), {});
        FAIL() << "accepted";
    } catch (const Exception& Falha) {
        EXPECT_EQ(Falha.Message(), "A consulta não tem a coluna CodigoFuncContr, que distingue um contrato do outro.");
    }
}

}  // namespace
