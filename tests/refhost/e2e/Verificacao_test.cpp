// What nrwhost can know before it writes, it checks first and all at once: each case below is a run that must be
// refused with exit 2, a message naming every problem (one line each), nothing on stdout, and every input and an
// output file that was already there exactly as they were, byte for byte.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"

namespace {

// Put in the output file before each run, so that truncating, replacing or adding to it shows up
// as a difference.
const char* const SaidaAnterior = "recibos de ontem, que uma execução recusada não pode tocar\n";

// The fixture's main query with the columns given in place of its own.
std::string ConsultaPrincipalCom(const std::string& Colunas)
{
    // Colunas lands inside a quoted SQL text, so a single quote in it would have to be doubled.
    // Only the main query's row is changed; the others in ConsultaSQL stay.
    return "UPDATE ConsultaSQL SET Texto = 'SELECT " + Colunas +
           " FROM Linha ORDER BY Id' WHERE Nome = 'ReciboRescisao';";
}

const char* const ColunasMenos =
    "CodigoEmpresa, CodigoFuncContr, Complementar, DiasSaldoSalario, DiasTrab, "
    "CodigoSaque, AvosFeriasProp, TipoEvento, CampoRescisao, CodigoEvento, "
    "CodigoEstrut, ReferEvento";  // the fixture's, without ValorEvento and DATARESC

// One run that must be refused: how the database and the template are spoiled, what is added to
// the command, and what the message must say.
struct TCasoVerificacao {
    const char* Nome;
    // Free to undo part of the schema too: some cases drop a table or delete a query that the
    // receipt needs.
    std::string Sql;                    // after the fixture's schema
    // An empty text is not the same as an absent one: "" writes an empty file, while nullopt makes
    // a folder.
    std::optional<std::string> Modelo;  // the template's text; absent: a folder named as the template
    std::vector<std::string> Opcoes;
    // The number of entries is tested as well, since it fixes the number of lines: one entry means
    // a message of a single line, and two or more mean a heading with that number first. A case
    // must therefore list all the problems it causes.
    std::vector<std::string> Citados;  // each must be on a line of its own in the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace.
// Without it, a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const TCasoVerificacao& Caso, std::ostream* Saida) { *Saida << Caso.Nome; }

// A short digest for telling whether a file changed between two moments of the same test. It is
// compared only with other results of this function, so it needs no cryptographic strength. An
// empty file gives the starting value.
std::uint64_t Soma(const std::string& Caminho)
{
    std::uint64_t Hash = 14695981039346656037ull;  // FNV-1a
    for (const char C : LerArquivo(Caminho)) {
        // The cast matters where char is signed: the byte 0xC3 of an accented letter would
        // otherwise widen to 0xFFFFFFFFFFFFFFC3 and disturb the upper bits too. The product
        // overflows on purpose, since unsigned arithmetic wraps modulo 2^64.
        Hash = (Hash ^ static_cast<unsigned char>(C)) * 1099511628211ull;
    }
    return Hash;
}

// The checksum of every file in the folder and of the module, by name.
std::map<std::string, std::uint64_t> Somas(const std::string& Raiz)
{
    // The module lies outside Raiz, so it is added by hand, under a key of its own.
    std::map<std::string, std::uint64_t> Resultado{{"módulo", Soma(NRW_MODULO_ARQUIVO)}};
    // A file created or deleted during the run changes the set of keys, so comparing two maps
    // catches that as well as changed contents. The key is the bare file name: two files of the
    // same name in different subfolders would share one entry.
    for (const auto& Item : std::filesystem::recursive_directory_iterator(Raiz)) {
        // Folders have no bytes to sum. The folder that stands in for a template is thus not in
        // the map, but a file written inside it would be.
        if (Item.is_regular_file()) {
            Resultado[Item.path().filename().string()] = Soma(Item.path().string());
        }
    }
    return Resultado;
}

class Verificacao : public ::testing::TestWithParam<TCasoVerificacao> {};

// Builds the inputs and an older output, sums them, runs the command, and then checks in turn the
// status, the untouched files and the shape and contents of the message.
TEST_P(Verificacao, RecusaCom2NomeandoCadaProblemaSemTocarEmNada)
{
    const TCasoVerificacao& Caso = GetParam();
    const TPastaTemporaria Pasta;
    const std::string Entradas = Pasta.Caminho("entradas");
    // Made before the database, whose path lies inside it. Everything the command reads or could
    // write is kept here, so one pass of Somas covers it.
    std::filesystem::create_directory(Entradas);
    const std::string Banco = CriarBanco(Pasta, Caso.Sql, "entradas/banco.db");
    const std::string Modelo = Entradas + "/recibo.modelo";
    if (Caso.Modelo) {
        EscreverArquivo(Modelo, *Caso.Modelo);
    } else {
        // Opening a folder as the template is one of the tested problems, so the path exists but
        // is no file.
        std::filesystem::create_directory(Modelo);
    }
    const std::string Saida = Entradas + "/recibos.txt";
    EscreverArquivo(Saida, SaidaAnterior);
    std::vector<std::string> Comando = {"--banco", Banco, "--modelo", Modelo, "--saida", Saida};
    // The case's own options follow the common ones, and they are part of the command shown when a
    // check fails.
    Comando.insert(Comando.end(), Caso.Opcoes.begin(), Caso.Opcoes.end());
    // Taken after the last input is written and just before the run: a file written by the test
    // after this point would look like a change made by the command.
    const auto Antes = Somas(Entradas);

    const TResultado Resultado = ExecutarNrwhost(Comando);

    // Joins the arguments for the trace below, which stays in force to the end of the test and
    // puts the command beside each failure. Nothing is quoted, so it is for reading and not for
    // pasting into a shell.
    std::string Linha;
    for (const auto& Argumento : Comando) {
        Linha += " " + Argumento;
    }
    SCOPED_TRACE("nrwhost" + Linha);
    EXPECT_EQ(Resultado.Saida, 2) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stdout, "");
    EXPECT_EQ(Somas(Entradas), Antes);
    // The sums already cover this file; comparing the text itself makes a failure show what was
    // written in its place.
    EXPECT_EQ(LerArquivo(Saida), SaidaAnterior);
    // One message: the problem itself, or a count and then a line each.
    ASSERT_EQ(Resultado.Stderr.rfind("nrwhost: ", 0), 0u) << Resultado.Stderr;
    std::vector<std::string> Linhas;
    std::istringstream Texto(Resultado.Stderr);
    // getline drops the line feed and yields no empty line after the last one, so the size of
    // Linhas is the number of lines in the message.
    for (std::string L; std::getline(Texto, L);) {
        Linhas.push_back(L);
    }
    // A single problem is told on the prefixed line itself, with no heading.
    if (Caso.Citados.size() == 1) {
        EXPECT_EQ(Linhas.size(), 1u) << Resultado.Stderr;
    } else {
        // For five problems the first line is "nrwhost: 5 problemas impedem a impressão; nada foi
        // escrito:" and the message has six lines. The prefix asserted above guarantees that there
        // is a first line to read.
        EXPECT_EQ(Linhas.at(0), "nrwhost: " + std::to_string(Caso.Citados.size()) +
                                    " problemas impedem a impressão; nada foi escrito:");
        EXPECT_EQ(Linhas.size(), Caso.Citados.size() + 1) << Resultado.Stderr;
    }
    for (const std::string& Citado : Caso.Citados) {
        // The order of the problems is left free: an excerpt may be on any line. Together with the
        // line count, this catches both a problem left out and one too many.
        const bool Achado = std::any_of(Linhas.begin(), Linhas.end(),
                                        [&](const std::string& L) { return L.find(Citado) != std::string::npos; });
        EXPECT_TRUE(Achado) << "falta '" << Citado << "' em:\n" << Resultado.Stderr;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Verificacao,
    ::testing::Values(
        TCasoVerificacao{"ConsultaSemColunasQueOReciboLe",
                         ConsultaPrincipalCom(ColunasMenos),
                         ModeloMinimo,
                         {},
                         {"não tem a coluna ValorEvento, que o recibo lê", "não tem a coluna DATARESC"}},
        TCasoVerificacao{"ConsultaSemCodigoSaque",
                         "INSERT INTO ConsultaSQL VALUES ('SemSaque', 'SELECT CodigoEmpresa, CodigoFuncContr, "
                         "Complementar, DiasSaldoSalario, DiasTrab, AvosFeriasProp, TipoEvento, CampoRescisao, "
                         "CodigoEvento, CodigoEstrut, ValorEvento, ReferEvento, DATARESC FROM Linha');",
                         ModeloMinimo,
                         {"--consulta", "SemSaque"},
                         {"A consulta 'SemSaque' não tem a coluna CodigoSaque, que o recibo lê."}},
        TCasoVerificacao{"ConsultaSemOsDiasDoSaldoNemOsTrabalhados",
                         ConsultaPrincipalCom("CodigoEmpresa, CodigoFuncContr, Complementar, CodigoSaque, "
                                              "AvosFeriasProp, TipoEvento, CampoRescisao, CodigoEvento, "
                                              "CodigoEstrut, ValorEvento, ReferEvento, DATARESC"),
                         ModeloMinimo,
                         {},
                         {"não tem a coluna DiasSaldoSalario nem DiasTrab"}},
        TCasoVerificacao{"ModeloComColunaQueAConsultaNaoTem",
                         UmContrato,
                         std::string("[secao 8]\nEmpresa {c:CodigoEmpresa}\nNome: {c:NomeEmpregado}\n") +
                             "[secao 9]\n{c:NomeEmpregado} {c:CPFEmpregado}\n",
                         {},
                         {"linha 3: a coluna 'NomeEmpregado' não existe na consulta 'ReciboRescisao'",
                          "linha 5: a coluna 'CPFEmpregado' não existe"}},
        TCasoVerificacao{"ModeloQueEUmaPasta", UmContrato, std::nullopt, {}, {"': é uma pasta"}},
        TCasoVerificacao{"ModeloVazio", UmContrato, "", {}, {"não tem nenhuma seção"}},
        TCasoVerificacao{
            "ModeloSoDeComentarios", UmContrato, "# recibo\n\n# ainda por fazer\n", {}, {"não tem nenhuma seção"}},
        TCasoVerificacao{"SemDependente02",
                         std::string(UmContrato) + "DELETE FROM ConsultaSQL WHERE Nome = 'Dependente02';",
                         ModeloMinimo,
                         {},
                         {"Consulta 'Dependente02' não encontrada"}},
        TCasoVerificacao{"Dependente02QueNaoPrepara",
                         std::string(UmContrato) +
                             "UPDATE ConsultaSQL SET Texto = 'SELECT 0, Nome FROM Maes' WHERE Nome = 'Dependente02';",
                         ModeloMinimo,
                         {},
                         {"Erro do SQLite na consulta 'Dependente02': no such table: Maes."}},
        TCasoVerificacao{"Dependente02ComParametroQueNaoRecebe",
                         std::string(UmContrato) +
                             "UPDATE ConsultaSQL SET Texto = 'SELECT 0, Nome FROM Mae WHERE CodigoFuncContr = "
                             ":pCodigoFuncContr AND Nome <> :pNomePai' WHERE Nome = 'Dependente02';",
                         ModeloMinimo,
                         {},
                         {"pede o parâmetro pNomePai, que o recibo não dá"}},
        TCasoVerificacao{"Dependente02DeUmaColuna",
                         std::string(UmContrato) +
                             "UPDATE ConsultaSQL SET Texto = 'SELECT Nome FROM Mae' WHERE Nome = 'Dependente02';",
                         ModeloMinimo,
                         {},
                         {"A consulta 'Dependente02' tem 1 coluna(s)"}},
        TCasoVerificacao{"SemPensaoJud",
                         std::string(UmContrato) + "DROP TABLE PensaoJud;",
                         ModeloMinimo,
                         {},
                         {"não tem a tabela PensaoJud, que a pensão judicial do recibo lê"}},
        TCasoVerificacao{"LicencaMaternidadeSemDataFim",
                         std::string(UmContrato) +
                             "DROP TABLE LicencaMaternidade; CREATE TABLE LicencaMaternidade (CodigoEmpresa INTEGER, "
                             "CodigoFuncContr INTEGER, DataInicio TEXT);",
                         ModeloMinimo,
                         {},
                         {"A tabela LicencaMaternidade não tem a coluna DataFim"}},
        TCasoVerificacao{"ParametroDaConsultaSemValor",
                         std::string(UmContrato) +
                             "INSERT INTO ConsultaSQL SELECT 'DaEmpresa', replace(Texto, 'FROM Linha', 'FROM Linha "
                             "WHERE CodigoEmpresa = :pCodigoEmpresa') FROM ConsultaSQL WHERE Nome = 'ReciboRescisao';",
                         ModeloMinimo,
                         {"--consulta", "DaEmpresa", "--param", "pCodigoEmpresas=1"},
                         {"pede o parâmetro pCodigoEmpresa, que não tem valor: dê-o com --param pCodigoEmpresa=VALOR"}},
        TCasoVerificacao{"ParametroDaConsultaSemNome",
                         std::string(UmContrato) +
                             "INSERT INTO ConsultaSQL SELECT 'Posicional', replace(Texto, 'FROM Linha', 'FROM Linha "
                             "WHERE CodigoEmpresa = ?') FROM ConsultaSQL WHERE Nome = 'ReciboRescisao';",
                         ModeloMinimo,
                         {"--consulta", "Posicional"},
                         {"tem o parâmetro '?1', sem nome"}},
        // Everything at once: the query, the mother's name, a lookup table and the template.
        TCasoVerificacao{"VariosProblemasNumaSoMensagem",
                         ConsultaPrincipalCom(ColunasMenos) +
                             "DROP TABLE PensaoJud; DELETE FROM ConsultaSQL WHERE Nome = 'Dependente02';",
                         "[secao 12]\n{c:NomeEmpregado}\n",
                         {},
                         {"não tem a coluna ValorEvento", "não tem a coluna DATARESC", "Dependente02",
                          "não tem a tabela PensaoJud", "a coluna 'NomeEmpregado' não existe"}},
        TCasoVerificacao{"ModuloEModeloRuinsJuntos",
                         UmContrato,
                         "texto fora de seção\n",
                         {"--plugin", "/nao/ha/modulo.so"},
                         {"linha 1: texto fora de uma seção", "/nao/ha/modulo.so"}}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

}  // namespace
