// SQLite failing in the middle of a run: the print request fails (exit 1) with SQLite's reason and the query's name,
// the output ends saying so, and the receipts printed before the failure stay in it.
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"

namespace {

// Three contracts of one row each: the failures below strike at the second or third, after the first receipt.

// Integer overflow is an error SQLite raises while stepping, so the expression fails only on the rows that reach it.
#define ESTOURO "abs(-9223372036854775807 - 1)"

// The mother's name of the second contract overflows: the first run of the query succeeds, the second fails.
const char* const DependenteFalhaNaSegundaExecucao = R"(
    UPDATE ConsultaSQL SET Texto = 'SELECT 0, CASE WHEN :pCodigoFuncContr = 11 THEN )" ESTOURO R"( ELSE ''Maria'' END'
     WHERE Nome = 'Dependente02';
)";

// The main query overflows on the third contract's row. No ORDER BY: the row count taken up front is then a plain
// count of the table, which never evaluates the column, so the failure comes while the rows are read.
const char* const PrincipalFalhaNaTerceiraLinha = R"(
    INSERT INTO ConsultaSQL VALUES ('ComFalha',
        'SELECT *, CASE WHEN CodigoFuncContr = 12 THEN )" ESTOURO R"( END AS Extra FROM Linha');
)";

// The third contract's row carries a text long enough to spill over several overflow pages, marked so the test
// can find them in the file. A plain count of the table never follows those pages.
const char* const PrincipalComTextoLongo = R"(
    ALTER TABLE Linha ADD COLUMN Observacao TEXT DEFAULT '';
    UPDATE Linha SET Observacao = replace(printf('%.12000c', 'x'), 'x', 'Z') WHERE CodigoFuncContr = 12;
    INSERT INTO ConsultaSQL VALUES ('ComObservacao', 'SELECT * FROM Linha');
)";

// Points the first overflow page of the long text at a page beyond the end of the file: the row's header and
// every page the row count reads stay sound, and reading the text finds the damage.
void DanificarTransbordo(const std::string& Banco)
{
    std::string Bytes = LerArquivo(Banco);
    const std::size_t Pagina = (static_cast<unsigned char>(Bytes[16]) << 8) | static_cast<unsigned char>(Bytes[17]);
    for (std::size_t Inicio = Pagina; Inicio + Pagina <= Bytes.size(); Inicio += Pagina) {
        // An overflow page: the next page's number (not 0: the chain goes on), then the content.
        if (Bytes.compare(Inicio + 4, 4, "ZZZZ") == 0 && Bytes.compare(Inicio, 4, std::string(4, '\0')) != 0) {
            Bytes.replace(Inicio, 4, "\x7f\xff\xff\xff");
            std::ofstream(Banco, std::ios::binary | std::ios::trunc) << Bytes;
            return;
        }
    }
    FAIL() << "nenhuma página de transbordo em " << Banco;
}

struct TCasoFalhaNoMeio {
    const char* Nome;
    const char* Sql;       // after the three contracts
    const char* Consulta;  // the main query
    void (*Danificar)(const std::string& Banco);
    std::vector<std::string> Trechos;  // what the message must say
};

const TCasoFalhaNoMeio CasosFalhaNoMeio[] = {
    {"DependenteNaSegundaExecucao",
     DependenteFalhaNaSegundaExecucao,
     "ReciboRescisao",
     nullptr,
     {"'Dependente02'", "integer overflow"}},
    {"ConsultaPrincipalNaTerceiraLinha",
     PrincipalFalhaNaTerceiraLinha,
     "ComFalha",
     nullptr,
     {"'ComFalha'", "integer overflow"}},
    {"PaginaDanificadaLidaNoMeio",
     PrincipalComTextoLongo,
     "ComObservacao",
     DanificarTransbordo,
     {"'ComObservacao'", "malformed", "teste.db' está danificado"}},
};

void PrintTo(const TCasoFalhaNoMeio& Caso, std::ostream* Saida) { *Saida << Caso.Nome; }

class FalhaNoMeio : public ::testing::TestWithParam<TCasoFalhaNoMeio> {
protected:
    std::string Banco()
    {
        const std::string Caminho = CriarBanco(FPasta, std::string(TresContratos) + GetParam().Sql);
        if (GetParam().Danificar != nullptr) {
            GetParam().Danificar(Caminho);
        }
        return Caminho;
    }

    void ExigirTrechos(const std::string& Mensagem)
    {
        for (const std::string& Trecho : GetParam().Trechos) {
            EXPECT_NE(Mensagem.find(Trecho), std::string::npos) << Trecho << " em: " << Mensagem;
        }
    }

    TPastaTemporaria FPasta;
};

TEST_P(FalhaNoMeio, Sai1ComOErroNoFimDoTraceEOPrimeiroReciboInteiro)
{
    const TResultado Resultado =
        ExecutarNrwhost({"--banco", Banco(), "--consulta", GetParam().Consulta, "--formato", "jsonl"});

    EXPECT_EQ(Resultado.Saida, 1) << Resultado.Stderr;
    const auto Trace = LerTrace(Resultado.Stdout);
    ASSERT_FALSE(Trace.empty());
    EXPECT_EQ(Trace.back().Evento, "erro");
    const std::string Mensagem = Trace.back().Campo("mensagem");
    ExigirTrechos(Mensagem);
    EXPECT_EQ(Resultado.Stderr, "erro: " + Mensagem + "\n");
    EXPECT_EQ(Eventos(Trace, "fim_pagina").size(), 1u);
    ASSERT_EQ(Secoes(Trace, 12).size(), 1u);
    EXPECT_EQ(Secoes(Trace, 12)[0].Parametros.at("C0"), "           100,00");
}

TEST_P(FalhaNoMeio, OArquivoDeTextoGuardaOPrimeiroReciboEDizQueFalhou)
{
    EscreverArquivo(FPasta.Caminho("minimo.modelo"), "[secao 12]\nRecibo do contrato {c:CodigoFuncContr}: {p:C0}\n");
    const std::string Saida = FPasta.Caminho("recibos.txt");
    const TResultado Resultado = ExecutarNrwhost({"--banco", Banco(), "--consulta", GetParam().Consulta, "--modelo",
                                                  FPasta.Caminho("minimo.modelo"), "--saida", Saida});

    EXPECT_EQ(Resultado.Saida, 1) << Resultado.Stderr;
    ExigirTrechos(Resultado.Stderr);
    const std::string Texto = LerArquivo(Saida);
    EXPECT_EQ(Texto.rfind("Recibo do contrato 10:            100,00\n", 0), 0u) << Texto;
    EXPECT_EQ(Texto.find("Recibo do contrato 11"), std::string::npos) << Texto;
    EXPECT_EQ(Texto.find("Recibo do contrato 12"), std::string::npos) << Texto;
    ASSERT_EQ(Resultado.Stderr.rfind("erro: ", 0), 0u) << Resultado.Stderr;
    const std::string Mensagem = Resultado.Stderr.substr(6, Resultado.Stderr.size() - 7);
    EXPECT_NE(Texto.find("*** A impressão falhou: " + Mensagem + " ***\n"), std::string::npos) << Texto;
}

INSTANTIATE_TEST_SUITE_P(Falhas, FalhaNoMeio, ::testing::ValuesIn(CasosFalhaNoMeio),
                         [](const auto& Caso) { return std::string(Caso.param.Nome); });

// A failure whose reason quotes the data: the second contract's leave starts on a "date" that clears the screen.
// On a terminal the erro: line would run it; it is shown escaped, as every message from the data is.
TEST(FalhaNoMeio, ControlesDosDadosNaMensagemDeErroSaemEscapados)
{
    const TPastaTemporaria Pasta;
    EscreverArquivo(Pasta.Caminho("minimo.modelo"), "[secao 12]\nRecibo do contrato {c:CodigoFuncContr}\n");
    const std::string Banco = CriarBanco(Pasta, R"(
        INSERT INTO Linha (CodigoFuncContr, CodigoEstrut) VALUES (10, ''), (11, '05.15.01.01');
        INSERT INTO LicencaMaternidade VALUES (1, 11, 'x' || char(27) || '[2J' || char(7), NULL);
    )");

    const TResultado Resultado = ExecutarNrwhost({"--banco", Banco, "--modelo", Pasta.Caminho("minimo.modelo")});

    EXPECT_EQ(Resultado.Saida, 1) << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stdout.rfind("Recibo do contrato 10\n", 0), 0u) << Resultado.Stdout;
    EXPECT_NE(Resultado.Stderr.find("erro: O valor 'x\\x1B[2J\\x07' do campo 'DataInicio'"), std::string::npos)
        << Resultado.Stderr;
    EXPECT_EQ(Resultado.Stderr.find_first_of("\x1B\x07"), std::string::npos) << Resultado.Stderr;
}

}  // namespace
