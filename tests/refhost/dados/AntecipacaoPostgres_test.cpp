// The lookups fetched ahead on the tests' server: over random databases, every answer the plug-in's calls get
// (rows, types, order) is the one a direct query gives, and nrwhost's trace is the same with and without it; a
// lookup that could answer differently when run earlier is run as it is asked, and a statement fetched ahead that
// fails leaves the run's transaction as it was.
#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "refhost/dados/BancoPostgres.h"
#include "refhost/dados/DataSetPostgres.h"
#include "refhost/folha/FuncoesBanco.h"
#include "tests/refhost/e2e/Motores.h"

namespace {

// The mother's-name query as a payroll keeps it: several dependants a contract, in their order.
const char* const TabelaDependentes = R"(
CREATE TABLE Dependente (CodigoEmpresa integer, CodigoFuncContr integer, CodigoDependente integer, Nome text,
                         Parentesco text, Sexo integer, DataNascimento date);
CREATE INDEX Dependente_Contrato ON Dependente (CodigoEmpresa, CodigoFuncContr);
CREATE INDEX PensaoJud_Contrato ON PensaoJud (CodigoEmpresa, CodigoFuncContr);
)";

std::string TextoDependente(const std::string& Condicao = "")
{
    return "SELECT CodigoDependente, Nome, DataNascimento FROM Dependente"
           " WHERE CodigoEmpresa = :pCodigoEmpresa AND CodigoFuncContr = :pCodigoFuncContr"
           " AND Parentesco = :pParentesco AND Sexo = :pSexo" +
           Condicao + " ORDER BY CodigoDependente";
}

std::string Citar(const std::string& Texto)
{
    std::string Citado = "'";
    for (const char C : Texto) {
        Citado += C == '\'' ? "''" : std::string(1, C);
    }
    return Citado + "'";
}

std::string TrocarDependente(const std::string& Texto)
{
    return "UPDATE ConsultaSQL SET Texto = " + Citar(Texto) + " WHERE Nome = 'Dependente02';\n";
}

// A random database of the fixture's shape: contracts of a few companies (codes that repeat across them and
// equal company codes too), complementary terminations, rows enough to cross the main query's batches, dependants
// of every kind (none, several, mothers among others, NULL names), pensions of both kinds, some with NULL values.
std::string BancoAleatorio(unsigned Semente, int Contratos, int DependentesMaximo)
{
    std::mt19937 Sorteio(Semente);
    const auto Entre = [&](int De, int Ate) { return std::uniform_int_distribution<int>(De, Ate)(Sorteio); };
    std::ostringstream Sql;
    Sql << TabelaDependentes << TrocarDependente(TextoDependente());
    int Dependente = 0;
    for (int I = 0; I < Contratos; ++I) {
        const int Empresa = Entre(1, 3);
        const int Contrato = Entre(0, 3) == 0 ? Entre(1, 3) : 1000 + I;
        for (const char* Complementar : {"", "C"}) {
            if (*Complementar != '\0' && Entre(0, 6) != 0) {
                continue;
            }
            const int Linhas = Entre(1, 6);
            for (int L = 0; L < Linhas; ++L) {
                Sql << "INSERT INTO Linha (CodigoEmpresa, CodigoFuncContr, Complementar, CampoRescisao, ValorEvento)"
                       " VALUES ("
                    << Empresa << ", " << Contrato << ", '" << Complementar << "', " << Entre(29, 53) << ", "
                    << Entre(-500, 5000) << ".25);\n";
            }
        }
        for (int D = Entre(0, DependentesMaximo); D > 0; --D) {
            const char* Nome = Entre(0, 5) == 0 ? "NULL" : Entre(0, 1) == 0 ? "'Conceição'" : "'Maria d''Ávila'";
            Sql << "INSERT INTO Dependente VALUES (" << Empresa << ", " << Contrato << ", " << ++Dependente << ", "
                << Nome << ", '" << (Entre(0, 2) == 0 ? "01" : "03") << "', " << Entre(1, 2) << ", '19" << Entre(50, 99)
                << "-0" << Entre(1, 9) << "-1" << Entre(0, 9) << "');\n";
        }
        for (int P = Entre(0, 3) == 0 ? Entre(1, 3) : 0; P > 0; --P) {
            Sql << "INSERT INTO PensaoJud VALUES (" << Empresa << ", " << Contrato << ", " << Entre(1, 2) << ", '"
                << Entre(0, 1) << "', " << (Entre(0, 5) == 0 ? "NULL" : std::to_string(Entre(1, 40)) + ".5") << ");\n";
        }
    }
    Sql << "ANALYZE;\n";
    return Sql.str();
}

// Everything the plug-in's calls got in one run, in the order they were made: each answer's rows with their
// values (a value's type is part of it).
using TRespostas = std::vector<TLinhasLidas>;

TLinhasLidas LinhasDe(TDataSet& Dados)
{
    TLinhasLidas Linhas;
    for (Dados.First(); !Dados.Eof(); Dados.Next()) {
        std::vector<Variant> Linha;
        for (int I = 0; I < Dados.FieldCount(); ++I) {
            Linha.push_back(Dados.Fields(I).Value());
        }
        Linhas.push_back(std::move(Linha));
    }
    return Linhas;
}

// The plug-in's calls as it makes them, through the host's functions: the mother's-name query opened on the first
// contract and run again for the others, the pension lookup once per copy at the contract's end, with its codes
// written into the condition.
TRespostas Imprimir(TBancoPostgres& Banco, int Copias)
{
    TFuncoesBanco Funcoes(Banco);
    const std::unique_ptr<TDataSet> Principal = Banco.AbrirConsulta("ReciboRescisao", nullptr);
    Principal->RecordCount();
    TParams Params;
    Params.CreateParam(ftInteger, "pCodigoEmpresa", ptInput);
    Params.CreateParam(ftInteger, "pCodigoFuncContr", ptInput);
    Params.CreateParam(ftString, "pParentesco", ptInput).AsString("03");
    Params.CreateParam(ftSmallint, "pSexo", ptInput).AsInteger(2);
    TDataSet* Dependente = nullptr;
    TRespostas Respostas;
    for (Principal->First(); !Principal->Eof();) {
        const int Empresa = Principal->FieldByName("CodigoEmpresa").AsInteger();
        const int Contrato = Principal->FieldByName("CodigoFuncContr").AsInteger();
        const std::string Complementar = Principal->FieldByName("Complementar").AsString();
        Params.Items(0).AsInteger(Empresa);
        Params.Items(1).AsInteger(Contrato);
        if (Dependente == nullptr) {
            Dependente = Funcoes.ExecutarSQL("Dependente02", &Params, true, true, -1, "", nullptr, true);
        } else {
            Funcoes.RefreshSQL(Dependente, &Params, true);
        }
        Respostas.push_back(LinhasDe(*Dependente));
        bool Outro = false;
        while (!Outro) {
            Principal->Next();
            Outro = Principal->Eof() || Principal->FieldByName("CodigoEmpresa").AsInteger() != Empresa ||
                    Principal->FieldByName("CodigoFuncContr").AsInteger() != Contrato ||
                    Principal->FieldByName("Complementar").AsString() != Complementar;
        }
        const bool Fim = Principal->Eof();
        if (!Fim) {
            Principal->Prior();
        }
        for (int Copia = 0; Copia < Copias; ++Copia) {
            const std::string Condicao = " CodigoEmpresa = " + std::to_string(Empresa) +
                                         " and CodigoFuncContr = " + std::to_string(Contrato) +
                                         " and  TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1'";
            Respostas.push_back({{Funcoes.PegarValorCampo("PensaoJud", "sum(PercValor) PercValor", Condicao)}});
        }
        if (Fim) {
            break;
        }
        Principal->Next();
    }
    Funcoes.DestruirSQL(Dependente);
    return Respostas;
}

// NRW_ANTECIPAR=0 while the database opens: the run as it was before anything was fetched ahead.
class TSemAntecipar {
public:
    TSemAntecipar() { setenv("NRW_ANTECIPAR", "0", 1); }
    ~TSemAntecipar() { unsetenv("NRW_ANTECIPAR"); }
    TSemAntecipar(const TSemAntecipar&) = delete;
    TSemAntecipar& operator=(const TSemAntecipar&) = delete;
};

TRespostas ImprimirSemAntecipar(const std::string& Conexao, int Copias)
{
    std::unique_ptr<TBancoPostgres> Banco;
    {
        const TSemAntecipar Sem;
        Banco = std::make_unique<TBancoPostgres>(Conexao);
    }
    TRespostas Respostas = Imprimir(*Banco, Copias);
    EXPECT_EQ(Banco->Antecipacao().Enviadas, 0);
    return Respostas;
}

TEST(AntecipacaoPostgres, RespostasAntecipadasSaoAsDaConsultaDireta)
{
    struct TCaso {
        unsigned Semente;
        int Contratos;
        int DependentesMaximo;  // many: answers that fill the socket's buffers while more are sent
        int Copias;
    };
    for (const TCaso& Caso : {TCaso{1, 700, 4, 1}, TCaso{2, 500, 3, 2}, TCaso{3, 300, 60, 1}}) {
        SCOPED_TRACE("semente " + std::to_string(Caso.Semente));
        const TPastaTemporaria Pasta;
        const std::string Conexao =
            CriarBanco(Pasta, BancoAleatorio(Caso.Semente, Caso.Contratos, Caso.DependentesMaximo), TMotor::PostgreSQL);
        TBancoPostgres Banco(Conexao);
        const TRespostas Antecipadas = Imprimir(Banco, Caso.Copias);
        const TRespostas Diretas = ImprimirSemAntecipar(Conexao, Caso.Copias);
        ASSERT_EQ(Antecipadas.size(), Diretas.size());
        for (std::size_t I = 0; I < Diretas.size(); ++I) {
            ASSERT_EQ(Antecipadas[I], Diretas[I]) << "resposta " << I;
        }
        // Most calls were answered from what came ahead: all but those of the first contracts, before the
        // lookups were learnt, and those whose guess was wrong until a call told otherwise.
        const TContagemAntecipacao& Contagem = Banco.Antecipacao();
        EXPECT_GT(Contagem.Respondidas, static_cast<std::int64_t>(Diretas.size()) * 8 / 10);
        EXPECT_EQ(Contagem.Falhas, 0);
        EXPECT_EQ(Contagem.Recusadas, 0);
        // A batch's lookups of one text went as one statement.
        EXPECT_GT(Contagem.Conjuntos, 0);
        EXPECT_LT(Contagem.Conjuntos * 10, Contagem.Enviadas);
    }
}

// Lookups that go ahead one statement a contract, or whose answers of several rows are left to their own
// statement, answer as a direct query does all the same; and a parameter's place in a literal is not a value.
TEST(AntecipacaoPostgres, ConsultasQueNaoVaoEmConjuntoRespondemComoADireta)
{
    struct TCaso {
        const char* Nome;
        std::string Texto;
        bool QuaseTodas;  // nearly every answer taken from what went ahead
    };
    const TCaso Casos[] = {
        {"sem ORDER BY, várias mães por contrato",
         "SELECT CodigoDependente, Nome FROM Dependente WHERE CodigoEmpresa = :pCodigoEmpresa"
         " AND CodigoFuncContr = :pCodigoFuncContr AND Parentesco = :pParentesco AND Sexo = :pSexo",
         false},
        {"parâmetro de um tipo que não vai em lista", TextoDependente(" AND CAST(:pDesde AS interval) IS NULL"), true},
        {"o nome de um parâmetro num literal e num comentário",
         TextoDependente(" AND ':pSexo $1' = ':pSexo ' || '$1' -- :pSexo $2\n"), true},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        const TPastaTemporaria Pasta;
        const std::string Conexao =
            CriarBanco(Pasta, BancoAleatorio(8, 300, 12) + TrocarDependente(Caso.Texto), TMotor::PostgreSQL);
        TBancoPostgres Banco(Conexao);
        const TRespostas Antecipadas = Imprimir(Banco, 1);
        const TRespostas Diretas = ImprimirSemAntecipar(Conexao, 1);
        ASSERT_EQ(Antecipadas.size(), Diretas.size());
        for (std::size_t I = 0; I < Diretas.size(); ++I) {
            ASSERT_EQ(Antecipadas[I], Diretas[I]) << "resposta " << I;
        }
        const TContagemAntecipacao& Contagem = Banco.Antecipacao();
        EXPECT_EQ(Contagem.Falhas, 0);
        // The pension's lookup goes in sets in every case.
        EXPECT_GT(Contagem.Respondidas, static_cast<std::int64_t>(Diretas.size()) * (Caso.QuaseTodas ? 8 : 4) / 10);
        EXPECT_GT(Contagem.Conjuntos, 0);
        if (!Caso.QuaseTodas) {
            // The fixture has the answers of several rows that are left to their own statement.
            EXPECT_TRUE(
                std::any_of(Diretas.begin(), Diretas.end(), [](const TLinhasLidas& L) { return L.size() > 1; }));
        }
    }
}

TEST(AntecipacaoPostgres, TraceIgualComESemAntecipar)
{
    for (const unsigned Semente : {4U, 5U}) {
        const TPastaTemporaria Pasta;
        const std::string Conexao = CriarBanco(Pasta, BancoAleatorio(Semente, 400, 3), TMotor::PostgreSQL);
        const std::vector<std::string> Argumentos = {"--banco", Conexao, "--formato", "jsonl", "--param", "pCopias=2"};
        const TResultado Com = ExecutarNrwhost(Argumentos);
        TResultado Sem;
        {
            const TSemAntecipar SemAntecipar;
            Sem = ExecutarNrwhost(Argumentos);
        }
        ASSERT_EQ(Com.Saida, 0) << Com.Stderr;
        EXPECT_EQ(Com.Saida, Sem.Saida);
        EXPECT_EQ(Com.Stderr, Sem.Stderr);
        EXPECT_EQ(Com.Stdout, Sem.Stdout);
        EXPECT_NE(Com.Stdout.find("\"pNomeMae\":\"Conceição\""), std::string::npos);
    }
}

// A lookup that could answer differently when run before it is asked for runs when it is asked for; the same
// lookup without that is fetched ahead.
TEST(AntecipacaoPostgres, ConsultaQueDependeDeMaisQueSeusParametrosNaoEAntecipada)
{
    struct TCaso {
        const char* Nome;
        std::string Preparo;
        std::string Texto;
        bool Antecipada;
    };
    const TCaso Casos[] = {
        {"sem nada a temer", "", TextoDependente(), true},
        {"função volátil", "", TextoDependente(" AND random() >= 0"), false},
        {"relógio", "", TextoDependente(" AND clock_timestamp() > '2000-01-01'"), false},
        {"nome entre aspas", "", TextoDependente(" AND \"random\"() >= 0"), false},
        {"visão", "CREATE VIEW Maes AS SELECT * FROM Dependente;",
         "SELECT CodigoDependente, Nome FROM Maes WHERE CodigoEmpresa = :pCodigoEmpresa"
         " AND CodigoFuncContr = :pCodigoFuncContr AND Parentesco = :pParentesco AND Sexo = :pSexo",
         false},
        {"função volátil do banco", "CREATE FUNCTION sorteio() RETURNS integer VOLATILE LANGUAGE sql AS 'SELECT 1';",
         TextoDependente(" AND sorteio() = 1"), false},
        {"função estável do banco", "CREATE FUNCTION um() RETURNS integer STABLE LANGUAGE sql AS 'SELECT 1';",
         TextoDependente(" AND um() = 1"), true},
        {"no texto só como literal", "", TextoDependente(" AND Nome <> 'random()'"), true},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        const TPastaTemporaria Pasta;
        const std::string Conexao = CriarBanco(
            Pasta, BancoAleatorio(6, 300, 3) + Caso.Preparo + TrocarDependente(Caso.Texto), TMotor::PostgreSQL);
        TBancoPostgres Banco(Conexao);
        TFuncoesBanco Funcoes(Banco);
        const std::unique_ptr<TDataSet> Principal = Banco.AbrirConsulta("ReciboRescisao", nullptr);
        TParams Params;
        Params.CreateParam(ftInteger, "pCodigoEmpresa", ptInput);
        Params.CreateParam(ftInteger, "pCodigoFuncContr", ptInput);
        Params.CreateParam(ftString, "pParentesco", ptInput).AsString("03");
        Params.CreateParam(ftSmallint, "pSexo", ptInput).AsInteger(2);
        TDataSet* Dependente = nullptr;
        int Lidas = 0;
        for (Principal->First(); !Principal->Eof(); Principal->Next()) {
            Params.Items(0).AsInteger(Principal->FieldByName("CodigoEmpresa").AsInteger());
            Params.Items(1).AsInteger(Principal->FieldByName("CodigoFuncContr").AsInteger());
            if (Dependente == nullptr) {
                Dependente = Funcoes.ExecutarSQL("Dependente02", &Params, true, true, -1, "", nullptr, true);
            } else {
                Funcoes.RefreshSQL(Dependente, &Params, true);
            }
            Lidas += Dependente->IsEmpty() ? 0 : 1;
        }
        Funcoes.DestruirSQL(Dependente);
        EXPECT_GT(Lidas, 0);
        EXPECT_EQ(Banco.Antecipacao().Respondidas > 0, Caso.Antecipada);
        EXPECT_EQ(Banco.Antecipacao().Recusadas, Caso.Antecipada ? 0 : 1);
        if (!Caso.Antecipada) {
            EXPECT_EQ(Banco.Antecipacao().Enviadas, 0);
        }
    }
}

// The first contract's codes are both 2, so pSexo = 2 could be either of them: the guess sends the next
// contract's code as pSexo, which divides by zero on the server. The savepoint is undone, the calls get their
// answers directly, and the rest of the run reads on in the same transaction.
TEST(AntecipacaoPostgres, ConsultaAntecipadaQueFalhaNaoAfetaAImpressao)
{
    const TPastaTemporaria Pasta;
    std::string Sql = std::string(TabelaDependentes) +
                      TrocarDependente(TextoDependente(" AND 10 / (CAST(:pSexo AS integer) - 5) <> 0"));
    for (const auto& [Empresa, Contrato] : {std::pair{2, 2}, {2, 5}, {3, 7}, {3, 9}}) {
        Sql += "INSERT INTO Linha (CodigoEmpresa, CodigoFuncContr) VALUES (" + std::to_string(Empresa) + ", " +
               std::to_string(Contrato) + ");\n";
        Sql += "INSERT INTO Dependente VALUES (" + std::to_string(Empresa) + ", " + std::to_string(Contrato) +
               ", 1, 'Mãe de " + std::to_string(Contrato) + "', '03', 2, '1960-01-01');\n";
    }
    const std::string Conexao = CriarBanco(Pasta, Sql, TMotor::PostgreSQL);
    TBancoPostgres Banco(Conexao);
    const TRespostas Antecipadas = Imprimir(Banco, 1);
    EXPECT_EQ(Antecipadas, ImprimirSemAntecipar(Conexao, 1));
    EXPECT_EQ(Antecipadas[2], (TLinhasLidas{{Variant(1), Variant("Mãe de 5"), Variant("1960-01-01")}}));
    EXPECT_GE(Banco.Antecipacao().Falhas, 1);
    EXPECT_GT(Banco.Antecipacao().Respondidas, 0);
    EXPECT_EQ(Banco.ValorCampo("Dependente", "count(*)", ""), Variant(std::int64_t{4}));
}

// Once counted, the main query's next batch comes with the lookups: the rows, a step back, a step back further
// (which starts the cursor again) and a new start read as they would without it.
TEST(AntecipacaoPostgres, LoteAntecipadoLidoNaOrdemEDescartadoAoRecomecar)
{
    const TPastaTemporaria Pasta;
    const std::string Conexao = CriarBanco(Pasta, BancoAleatorio(7, 900, 1), TMotor::PostgreSQL);
    const auto Ler = [](TBancoPostgres& Banco) {
        const std::unique_ptr<TDataSet> Dados = Banco.AbrirConsulta("ReciboRescisao", nullptr);
        std::vector<std::string> Lidos = {std::to_string(Dados->RecordCount())};
        const auto Linha = [&] {
            return std::to_string(Dados->RecNo()) + ":" + Dados->FieldByName("CodigoFuncContr").AsString() + ":" +
                   Dados->FieldByName("ValorEvento").AsString();
        };
        for (Dados->First(); !Dados->Eof(); Dados->Next()) {
            Lidos.push_back(Linha());
            if (Dados->RecNo() == 2500) {
                Dados->Prior();
                Lidos.push_back(Linha());
                Dados->Prior();
                Lidos.push_back(Linha());
                Dados->Next();
                Dados->Next();
            }
        }
        Dados->First();
        Lidos.push_back(Linha());
        Dados->Next();
        Lidos.push_back(Linha());
        return Lidos;
    };
    TBancoPostgres Banco(Conexao);
    const std::vector<std::string> Com = Ler(Banco);
    std::unique_ptr<TBancoPostgres> SemAntecipar;
    {
        const TSemAntecipar Sem;
        SemAntecipar = std::make_unique<TBancoPostgres>(Conexao);
    }
    EXPECT_EQ(Com, Ler(*SemAntecipar));
    ASSERT_GT(std::stoi(Com.front()), 3 * TDataSetPostgres::TamanhoLote);
    EXPECT_GE(Banco.Antecipacao().Lotes, 3);
}

}  // namespace
