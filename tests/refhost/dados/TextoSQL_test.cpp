/*
 * Checks the text functions used for SQLite statements: dropping a final ordering, building count
 * queries, turning integer literals into parameters and recognising a remainder that holds only
 * blanks and comments. All of them need to know where quoted texts, names and comments begin and
 * end, so the tables mix look-alike keywords and digits into those places. An empty optional means
 * the text is to be used as it stands, and the tables write that as nullptr.
 */
#include "refhost/dados/TextoSQL.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct TCasoOrdem {
    const char* Texto;
    const char* SemOrdem;  // nullptr: left as it is
};

TEST(SemOrdenacaoFinal, SoAOrdemDoComandoESemLimite)
{
    // The two words of ORDER BY may have blanks and a comment between them, and a closing
    // semicolon is dropped along with the clause. Nesting decides whom a LIMIT belongs to: the one
    // in ORDER BY (SELECT 1 LIMIT 1) limits only the inner query, so the outer ordering can still
    // go.
    const TCasoOrdem Casos[] = {
        {"SELECT a FROM t ORDER BY a", "SELECT a FROM t "},
        {"select a from t order\n  -- why\n by a desc, b;", "select a from t "},
        {"SELECT a FROM t", nullptr},
        // Which rows a limit keeps depends on the order.
        {"SELECT a FROM t ORDER BY a LIMIT 5", nullptr},
        {"SELECT a FROM t ORDER BY a limit 5 OFFSET 2", nullptr},
        // Only the clause of the statement itself, not one in a subquery, a window or a quoted text.
        {"SELECT (SELECT b FROM u ORDER BY b LIMIT 1) FROM t", nullptr},
        {"SELECT a FROM (SELECT a FROM t ORDER BY a) ORDER BY (SELECT 1 LIMIT 1)",
         "SELECT a FROM (SELECT a FROM t ORDER BY a) "},
        {"SELECT row_number() OVER (ORDER BY a) FROM t", nullptr},
        {"SELECT 'x ORDER BY y' FROM t", nullptr},
        {"SELECT \"ORDER\" FROM t -- ORDER BY a", nullptr},
        {"SELECT [order] FROM t /* ORDER BY a */", nullptr},
        {"SELECT a FROM t WHERE b = 'it''s' ORDER BY a", "SELECT a FROM t WHERE b = 'it''s' "},
        {"SELECT a FROM t UNION SELECT b FROM u ORDER BY 1", "SELECT a FROM t UNION SELECT b FROM u "},
        {"SELECT ordered FROM t", nullptr},
        // A parameter's "(...)" suffix is part of its name: the quote in it opens no text.
        {"SELECT * FROM u ORDER BY a, $p(') LIMIT 1 --'", nullptr},
        {"SELECT $p(x) FROM u ORDER BY a", "SELECT $p(x) FROM u "},
    };
    for (const TCasoOrdem& Caso : Casos) {
        const auto Resultado = SemOrdenacaoFinal(Caso.Texto);
        if (Caso.SemOrdem == nullptr) {
            EXPECT_FALSE(Resultado.has_value()) << Caso.Texto;
        } else {
            EXPECT_EQ(Resultado.value_or("(nada)"), Caso.SemOrdem) << Caso.Texto;
        }
    }
}

TEST(TextosContagem, SemAOrdemFinalPrimeiroDepoisComoEscrito)
{
    // The results are candidates in order of preference, the shorter one first and the text as
    // written after it. The final semicolon and blanks are removed from both, because a semicolon
    // inside the parentheses would be a syntax error.
    EXPECT_EQ(TextosContagemSQLite("SELECT a FROM t ORDER BY a; \n"),
              (std::vector<std::string>{"SELECT count(*) FROM (\nSELECT a FROM t\n)",
                                        "SELECT count(*) FROM (\nSELECT a FROM t ORDER BY a\n)"}));
    // The line break before the closing parenthesis matters here: without it the trailing comment
    // would swallow the parenthesis. With no ordering to drop there is just one candidate.
    EXPECT_EQ(TextosContagemSQLite("SELECT a FROM t -- nota"),
              (std::vector<std::string>{"SELECT count(*) FROM (\nSELECT a FROM t -- nota\n)"}));
}

struct TCasoLiterais {
    const char* Texto;
    const char* Parametrizado;  // nullptr: left as it is
    // One value for each question mark, in text order, since such parameters are bound by
    // position.
    std::vector<std::int64_t> Valores;
};

TEST(ParametrizarLiterais, InteirosViramParametrosNaOrdem)
{
    // The limit is the signed 64-bit range: 9223372036854775807 is its largest value and is
    // replaced, while the next number up stays in the text. A sign stays outside the parameter, so
    // a=-12 gives a=-? with 12.
    const TCasoLiterais Casos[] = {
        {"SELECT sum(v) FROM t WHERE a = 7 and b = 1501 and c = '1'",
         "SELECT sum(v) FROM t WHERE a = ? and b = ? and c = '1'",
         {7, 1501}},
        {"SELECT x FROM t WHERE a=-12", "SELECT x FROM t WHERE a=-?", {12}},
        {"SELECT x FROM t WHERE a IN (1,2)", "SELECT x FROM t WHERE a IN (?,?)", {1, 2}},
        // Reals, hexadecimals, numbers in names, quotes and comments, and what does not fit 64 bits stay.
        {"SELECT x FROM t WHERE a = 1.5 or b = 2e3 or c = 0x1F or d = .5 or e = 1e-2 or f = 3",
         "SELECT x FROM t WHERE a = 1.5 or b = 2e3 or c = 0x1F or d = .5 or e = 1e-2 or f = ?",
         {3}},
        {"SELECT c1 FROM t2 WHERE \"col 3\" = '4' /* 5 */ -- 6\n AND [7] = `8` AND y = 9",
         "SELECT c1 FROM t2 WHERE \"col 3\" = '4' /* 5 */ -- 6\n AND [7] = `8` AND y = ?",
         {9}},
        {"SELECT x FROM t WHERE a = 9223372036854775807 AND b = 9223372036854775808",
         "SELECT x FROM t WHERE a = ? AND b = 9223372036854775808",
         {9223372036854775807}},
        {"SELECT x FROM t WHERE a = 'a'", nullptr, {}},
        // A number that names a result column, and texts that already count their own parameters.
        {"SELECT a, b FROM t WHERE a = 1 ORDER BY 2", nullptr, {}},
        {"SELECT a, count(*) FROM t WHERE a > 0 GROUP BY 1", nullptr, {}},
        {"SELECT x FROM t WHERE a = ? AND b = 2", nullptr, {}},
        {"SELECT x FROM t WHERE a = :pA AND b = 2", nullptr, {}},
    };
    for (const TCasoLiterais& Caso : Casos) {
        const auto Resultado = ParametrizarLiterais(Caso.Texto);
        if (Caso.Parametrizado == nullptr) {
            EXPECT_FALSE(Resultado.has_value()) << Caso.Texto;
            continue;
        }
        // Stops the test before the optional is read, which would be undefined if it were empty.
        ASSERT_TRUE(Resultado.has_value()) << Caso.Texto;
        EXPECT_EQ(Resultado->Texto, Caso.Parametrizado);
        EXPECT_EQ(Resultado->Valores, Caso.Valores) << Caso.Texto;
    }
}

TEST(SoBrancosEComentarios, UmaNotaDepoisDoComandoNaoEOutroComando)
{
    // A comment that is never closed runs to the end of the text and so counts as a comment. A
    // lone semicolon does not count as blank, and dashes inside quotes are text, not a comment.
    const std::pair<const char*, bool> Casos[] = {
        {"", true},
        {" \t\n", true},
        {" -- nota", true},
        {"-- nota\n  /* outra */\n", true},
        {"/* sem fim", true},
        {"-- nota\nDROP TABLE x", false},
        {"/* nota */ SELECT 2", false},
        {";", false},
        {"'-- não é nota'", false},
    };
    for (const auto& [Texto, Esperado] : Casos) {
        EXPECT_EQ(SoBrancosEComentarios(Texto), Esperado) << Texto;
    }
}

}  // namespace
