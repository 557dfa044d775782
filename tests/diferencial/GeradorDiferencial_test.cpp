// The differential check is only as good as its databases: a seed must make the same database again (a difference
// is replayed from its seed), a file that is there must survive, and the databases must hold what the check claims
// to vary, read back from the files themselves.
#include "tests/diferencial/GeradorDiferencial.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/geracao/BancoGerado.h"

namespace {

// Checks the generator through the files it writes, with each test working in a temporary folder
// of its own. A test names a file with Caminho, has the generator write it, then reopens it
// read-only with Abrir. Conteudo flattens the compared tables into one text so that two databases
// can be compared whole, while Contar answers a single counting query. SetUp must leave the folder
// empty, because the generator refuses a path that already exists.
class GeradorDiferencial : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name together keep tests running at the same time, in one
        // process or several, out of each other's files.
        FPasta =
            std::filesystem::temp_directory_path() / ("gerador-diferencial-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so an interrupted run may have left a folder of this very name.
        std::filesystem::remove_all(FPasta);
        std::filesystem::create_directories(FPasta);
    }
    // The locals of the test body are destroyed before this runs, so databases held there are
    // closed before their files go.
    void TearDown() override { std::filesystem::remove_all(FPasta); }

    // Builds the path only and creates nothing, as the generator needs a name that is still free.
    std::string Caminho(const std::string& Nome) const { return (FPasta / Nome).string(); }

    std::filesystem::path FPasta;
};

// Read-only mode without the create flag makes a missing file an error instead of a new empty
// database.
TBancoGerado Abrir(const std::string& Caminho)
{
    sqlite3* Banco = nullptr;
    const int Codigo = sqlite3_open_v2(Caminho.c_str(), &Banco, SQLITE_OPEN_READONLY, nullptr);
    // Wrapped before the result is checked, because SQLite can hand back a handle even when
    // opening fails, and that one needs closing too.
    TBancoGerado Aberto(Banco);
    EXPECT_EQ(Codigo, SQLITE_OK) << Caminho;
    return Aberto;
}

// Every row of the tables the receipt reads, as one text, in a fixed order.
std::string Conteudo(const std::string& Caminho)
{
    const TBancoGerado Banco = Abrir(Caminho);
    std::string Texto;
    // SQLite promises no row order without ORDER BY, so each query fixes one. Stored query texts
    // are included, so a change in them also counts as a difference.
    for (const char* Sql : {"SELECT * FROM ReciboPlano ORDER BY rowid", "SELECT * FROM PensaoJud ORDER BY rowid",
                            "SELECT * FROM LicencaMaternidade ORDER BY rowid", "SELECT * FROM Dependente ORDER BY 1, 2",
                            "SELECT Nome, Texto FROM ConsultaSQL ORDER BY Nome"}) {
        sqlite3_stmt* Comando = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(Banco.get(), Sql, -1, &Comando, nullptr), SQLITE_OK) << Sql;
        while (sqlite3_step(Comando) == SQLITE_ROW) {
            for (int Coluna = 0; Coluna < sqlite3_column_count(Comando); ++Coluna) {
                // SQL NULL arrives as a null pointer, which must not be appended to a string. The
                // text is copied at once because the next step invalidates the pointer.
                const unsigned char* Valor = sqlite3_column_text(Comando, Coluna);
                Texto += Valor == nullptr ? "NULL" : reinterpret_cast<const char*>(Valor);
                // The separator keeps column boundaries visible: 1 and 23 give "1|23|", while 12
                // and 3 give "12|3|".
                Texto += '|';
            }
            Texto += '\n';
        }
        sqlite3_finalize(Comando);
    }
    return Texto;
}

// Returns the first column of the first row, or -1 when there is no row or the query fails, so a
// failed query does not read as a count of 0.
std::int64_t Contar(sqlite3* Banco, const std::string& Sql)
{
    sqlite3_stmt* Comando = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(Banco, Sql.c_str(), -1, &Comando, nullptr), SQLITE_OK) << Sql;
    const std::int64_t Quantos = sqlite3_step(Comando) == SQLITE_ROW ? sqlite3_column_int64(Comando, 0) : -1;
    sqlite3_finalize(Comando);
    return Quantos;
}

TEST_F(GeradorDiferencial, AMesmaSementeDaOMesmoBancoEOutraDaOutro)
{
    const TBancoDiferencial Primeiro = GerarBancoDiferencial(Caminho("a.db"), 17, NRW_EXEMPLO_SQL);
    const TBancoDiferencial Segundo = GerarBancoDiferencial(Caminho("b.db"), 17, NRW_EXEMPLO_SQL);
    GerarBancoDiferencial(Caminho("c.db"), 18, NRW_EXEMPLO_SQL);

    // Two empty texts would also be equal, so this keeps the next comparison from passing on
    // nothing.
    EXPECT_FALSE(Conteudo(Caminho("a.db")).empty());
    EXPECT_EQ(Conteudo(Caminho("a.db")), Conteudo(Caminho("b.db")));
    // The arguments are returned, not read from the database, so comparing the files does not
    // cover them.
    EXPECT_EQ(Primeiro.Argumentos, Segundo.Argumentos);
    EXPECT_NE(Conteudo(Caminho("a.db")), Conteudo(Caminho("c.db")));
}

TEST_F(GeradorDiferencial, UmArquivoQueJaExisteFicaComoEstava)
{
    {
        // The inner block closes the stream, so the text is on disk before the generator meets the
        // file.
        std::ofstream Arquivo(Caminho("existe.db"));
        Arquivo << "dados de outra pessoa";
    }
    EXPECT_THROW(GerarBancoDiferencial(Caminho("existe.db"), 1, NRW_EXEMPLO_SQL), TErroGeracao);
    // The generator removes its file on failure; reading this one back shows that the cleanup
    // spares a file it did not create.
    std::ifstream Arquivo(Caminho("existe.db"));
    std::string Texto;
    std::getline(Arquivo, Texto);
    EXPECT_EQ(Texto, "dados de outra pessoa");
}

TEST_F(GeradorDiferencial, UmaFalhaNaoDeixaBancoPelaMetade)
{
    // A script path that does not exist forces the failure, while the database path itself is
    // free.
    EXPECT_THROW(GerarBancoDiferencial(Caminho("x.db"), 1, Caminho("nao-existe.sql")), TErroGeracao);
    EXPECT_FALSE(std::filesystem::exists(Caminho("x.db")));
}

// Over a hundred seeds, each thing the check is meant to vary shows up, counted in the files.
TEST_F(GeradorDiferencial, CemSementesCobremOQueOTesteVaria)
{
    struct TCaso {
        // Also the key under which counts are added up, so two cases with the same label would
        // merge and one could hide the other's absence.
        const char* Oque;
        const char* Sql;
    };
    // BETWEEN includes both ends, and comparisons with NULL are not true in SQL, so NULL values
    // need the IS NULL cases of their own.
    const TCaso Casos[] = {
        {"um campo abaixo de 29", "SELECT count(*) FROM ReciboPlano WHERE CampoRescisao BETWEEN -2 AND 28"},
        {"um campo acima de 53", "SELECT count(*) FROM ReciboPlano WHERE CampoRescisao BETWEEN 54 AND 60"},
        {"o campo 46", "SELECT count(*) FROM ReciboPlano WHERE CampoRescisao = 46"},
        {"o campo 40", "SELECT count(*) FROM ReciboPlano WHERE CampoRescisao = 40"},
        {"um campo NULL", "SELECT count(*) FROM ReciboPlano WHERE CampoRescisao IS NULL"},
        {"um tipo fora de 1 a 3", "SELECT count(*) FROM ReciboPlano WHERE TipoEvento NOT BETWEEN 1 AND 3"},
        {"um valor 0", "SELECT count(*) FROM ReciboPlano WHERE ValorEvento = 0"},
        {"um valor negativo", "SELECT count(*) FROM ReciboPlano WHERE ValorEvento < 0"},
        {"um valor enorme", "SELECT count(*) FROM ReciboPlano WHERE abs(ValorEvento) >= 1e12"},
        {"um valor NULL", "SELECT count(*) FROM ReciboPlano WHERE ValorEvento IS NULL"},
        {"uma referência negativa", "SELECT count(*) FROM ReciboPlano WHERE ReferEvento < 0"},
        {"uma referência NULL", "SELECT count(*) FROM ReciboPlano WHERE ReferEvento IS NULL"},
        {"um total", "SELECT count(*) FROM ReciboPlano WHERE CodigoEvento BETWEEN 5020 AND 5023"},
        {"avos de 13º", "SELECT count(*) FROM ReciboPlano WHERE CodigoEstrut IN ('05.12.01.01', '04.01.07.01')"},
        {"avos do campo 32", "SELECT count(*) FROM ReciboPlano WHERE CodigoEstrut = '05.13.01.01'"},
        {"licença pedida", "SELECT count(*) FROM ReciboPlano WHERE CodigoEstrut = '05.15.01.01'"},
        {"outra estrutura", "SELECT count(*) FROM ReciboPlano WHERE CodigoEstrut = '99.99.99.99'"},
        {"uma rescisão complementar", "SELECT count(*) FROM ReciboPlano WHERE Complementar <> ''"},
        {"uma pensão que conta", "SELECT count(*) FROM PensaoJud WHERE TipoPgto = 1 AND IMPRIMIRCAMPO27RESC = '1'"},
        {"uma pensão que não conta", "SELECT count(*) FROM PensaoJud WHERE TipoPgto <> 1"},
        {"uma licença", "SELECT count(*) FROM LicencaMaternidade WHERE DataFim IS NOT NULL"},
        {"uma licença sem fim", "SELECT count(*) FROM LicencaMaternidade WHERE DataFim IS NULL"},
        {"uma mãe", "SELECT count(*) FROM Dependente WHERE Parentesco = '03' AND Sexo = 2"},
        {"um valor em texto", "SELECT count(*) FROM ReciboPlano WHERE typeof(ValorEvento) = 'text'"},
        {"uma data de rescisão NULL", "SELECT count(*) FROM ReciboPlano WHERE DATARESC IS NULL"},
    };
    std::map<std::string, std::int64_t> Encontrados;
    for (int Semente = 1; Semente <= 100; ++Semente) {
        const std::string Arquivo = Caminho("banco-" + std::to_string(Semente) + ".db");
        GerarBancoDiferencial(Arquivo, static_cast<std::uint64_t>(Semente), NRW_EXEMPLO_SQL);
        const TBancoGerado Banco = Abrir(Arquivo);
        for (const TCaso& Caso : Casos) {
            // A new key starts at 0 and counts add up over the seeds: a case found twice in one
            // database and nowhere else ends at 2 and passes.
            Encontrados[Caso.Oque] += Contar(Banco.get(), Caso.Sql);
        }
    }
    // Checked only after the last seed, since no single database has to hold every case. EXPECT
    // carries on after a failure, so one run names all the missing cases.
    for (const TCaso& Caso : Casos) {
        EXPECT_GT(Encontrados[Caso.Oque], 0) << Caso.Oque;
    }
}

// The main query reads the generated table, the sample's own people are gone and its other stored queries stay.
TEST_F(GeradorDiferencial, AConsultaPrincipalLeATabelaGerada)
{
    GerarBancoDiferencial(Caminho("a.db"), 5, NRW_EXEMPLO_SQL);
    const TBancoGerado Banco = Abrir(Caminho("a.db"));
    EXPECT_EQ(ConsultaGuardada(Banco.get(), "ReciboRescisao"), "SELECT * FROM ReciboPlano");
    EXPECT_GT(Contar(Banco.get(), "SELECT count(*) FROM ReciboPlano"), 0);
    // Finding the parameter shows that this query kept its text, placeholder included.
    EXPECT_NE(ConsultaGuardada(Banco.get(), "Dependente02").find(":pParentesco"), std::string::npos);
    // The tables must be empty but still present, because a query on a dropped table would fail to
    // prepare in Contar.
    EXPECT_EQ(
        Contar(Banco.get(), "SELECT count(*) FROM Empresa") + Contar(Banco.get(), "SELECT count(*) FROM Rescisao"), 0);
}

}  // namespace
