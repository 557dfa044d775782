/*
 * Checks the functions that rewrite or inspect PostgreSQL statement text, working on strings alone
 * with no server. Named parameters become numbered ones, integer literals become typed parameters,
 * a final ordering is cut off, and numbered parameters are turned into column references. The
 * tests share one concern: what stands inside quoted texts, quoted names, comments and
 * dollar-quoted bodies must come out byte for byte. Most tests walk a table of cases and print the
 * input text on failure, so a broken row can be found without a debugger.
 */
#include "refhost/dados/ParametrosPostgres.h"

#include <gtest/gtest.h>

#include "platform/TObject.h"

namespace {

struct TCasoConversao {
    const char* Texto;
    const char* Convertido;
    // The position gives the number: index 0 is the name behind $1, index 1 the one behind $2. A
    // repeated name is listed once, in the spelling met first.
    std::vector<std::string> Nomes;
};

TEST(ConverterParametros, NomesViramNumerosSoForaDeTextosNomesComentariosECitacoes)
{
    // A name runs as far as its characters go, so :p_1x and :p_1 are two parameters and not one
    // with a tail. A quote or $$ that is never closed swallows the rest of the text, which then
    // comes back unchanged with no names.
    const TCasoConversao Casos[] = {
        {"SELECT a FROM t WHERE b = :pB AND c = :pC", "SELECT a FROM t WHERE b = $1 AND c = $2", {"pB", "pC"}},
        // One name, whatever its case, is one parameter.
        {"WHERE a = :pA OR b = :PA OR c = :pa", "WHERE a = $1 OR b = $1 OR c = $1", {"pA"}},
        {"SELECT ':pA', 'it''s :pB', :pC", "SELECT ':pA', 'it''s :pB', $1", {"pC"}},
        {"SELECT E'\\' :pA', :pB", "SELECT E'\\' :pA', $1", {"pB"}},
        // Without the E a backslash is an ordinary character, and the quote after it ends the text.
        {"SELECT '\\', :pA", "SELECT '\\', $1", {"pA"}},
        {"SELECT \":pA\", \"a\"\":pB\" FROM t WHERE x = :pC",
         "SELECT \":pA\", \"a\"\":pB\" FROM t WHERE x = $1",
         {"pC"}},
        {"SELECT a -- :pA\n, :pB", "SELECT a -- :pA\n, $1", {"pB"}},
        {"SELECT /* :pA /* :pB */ :pC */ :pD", "SELECT /* :pA /* :pB */ :pC */ $1", {"pD"}},
        {"SELECT $$ :pA $$, $f$ :pB $g$ :pC $f$, :pD", "SELECT $$ :pA $$, $f$ :pB $g$ :pC $f$, $1", {"pD"}},
        // Casts and slices are not parameters; a '$' inside a name is part of it.
        {"SELECT a::integer, b :: text, c[1:2], d$e FROM t WHERE f = :pF::date",
         "SELECT a::integer, b :: text, c[1:2], d$e FROM t WHERE f = $1::date",
         {"pF"}},
        {"SELECT :p_1x, :p_1", "SELECT $1, $2", {"p_1x", "p_1"}},
        {"SELECT 'sem fim :pA", "SELECT 'sem fim :pA", {}},
        {"SELECT $$ sem fim :pA", "SELECT $$ sem fim :pA", {}},
        {"SELECT a : b", "SELECT a : b", {}},
        {"", "", {}},
    };
    for (const TCasoConversao& Caso : Casos) {
        const TTextoPostgres Resultado = ConverterParametros(Caso.Texto);
        EXPECT_EQ(Resultado.Texto, Caso.Convertido) << Caso.Texto;
        EXPECT_EQ(Resultado.Nomes, Caso.Nomes) << Caso.Texto;
    }
}

TEST(ConverterParametros, ParametroNumeradoERecusadoPeloNome)
{
    try {
        // Here :pB would itself become $1 and collide with the $1 already written, so a text
        // mixing both styles is refused rather than renumbered.
        ConverterParametros("SELECT a FROM t WHERE b = :pB AND c = $1");
        FAIL() << "deveria recusar";
    } catch (const Exception& Erro) {
        EXPECT_NE(Erro.Message().find("'$1'"), std::string::npos) << Erro.Message();
    }
    // The returned text is ignored; the point is that a number inside a literal, a quoted name, a
    // dollar-quoted body or a comment does not trigger the refusal.
    EXPECT_NO_THROW(ConverterParametros("SELECT '$1', \"$2\", $$ $3 $$ -- $4"));
}

TEST(ParametrizarInteiros, LiteraisInteirosViramParametrosDoTipoQueOServidorLhesDaria)
{
    // The minus is an operator and not part of the literal: -12 turns into -$2::integer with the
    // value 12. The cast fixes the type the server gives a bare integer that fits 32 bits, instead
    // of leaving it to be inferred from the context.
    const auto Pensao =
        ParametrizarInteiros("SELECT SUM(PercValor) FROM PensaoJud WHERE CodigoEmpresa = 7 AND x = '8' AND y = -12");
    // Reading an empty optional through -> is undefined, so the test has to stop here when there
    // is no result.
    ASSERT_TRUE(Pensao.has_value());
    EXPECT_EQ(
        Pensao->Texto,
        "SELECT SUM(PercValor) FROM PensaoJud WHERE CodigoEmpresa = $1::integer AND x = '8' AND y = -$2::integer");
    EXPECT_EQ(Pensao->Valores, (std::vector<std::string>{"7", "12"}));

    // Decimals, exponents, digits of names, numbers too big for 32 bits and quoted ones stay as written.
    const auto Outros =
        ParametrizarInteiros("SELECT 1.5, .5, 2e3, t1.a, 3000000000, \"9\", $$ 4 $$ FROM t1 WHERE b = 6");
    ASSERT_TRUE(Outros.has_value());
    EXPECT_EQ(Outros->Texto, "SELECT 1.5, .5, 2e3, t1.a, 3000000000, \"9\", $$ 4 $$ FROM t1 WHERE b = $1::integer");

    // A number after ORDER BY or GROUP BY names a column; parameters of the text's own keep their numbers.
    for (const char* Texto : {"SELECT a FROM t WHERE b = 1 ORDER BY 1", "SELECT a FROM t GROUP BY 1",
                              "SELECT a FROM t WHERE b = :pB AND c = 2", "SELECT a FROM t", "SELECT $1 + 2"}) {
        // One such spot rejects the whole text: in the first case b = 1 could be replaced, but
        // ORDER BY 1 makes the answer empty. A text without integers gives the same empty answer,
        // so the caller has a single case for using the text as written.
        EXPECT_FALSE(ParametrizarInteiros(Texto).has_value()) << Texto;
    }
}

// What the catalog is asked about before a lookup runs ahead: the names and operators written, never what a
// literal, a comment or a dollar-quoted body holds.
TEST(TermosDoTexto, NomesEOperadoresForaDeLiteraisEComentarios)
{
    // Unquoted names are folded to lower case as the server does, while a quoted one keeps its
    // case and its doubled quote becomes a single one. Names stay in text order with repeats,
    // hence the three entries for "and". The type in the cast counts as a name.
    const TTermosPostgres Termos = TermosDoTexto(
        "SELECT Nome, \"Conta\"\"Dupla\"(x) FROM public.Dependente WHERE a = $1 AND b <> $2::integer"
        " AND c !~~* 'random()' -- clock_timestamp()\n /* nextval( /* aninhado */ ) */ AND $$ setseed $$ IS NULL");
    EXPECT_EQ(Termos.Nomes,
              (std::vector<std::string>{"select", "nome", "Conta\"Dupla", "x", "from", "public", "dependente", "where",
                                        "a", "and", "b", "integer", "and", "c", "and", "is", "null"}));
    // An operator is taken as the longest run, so !~~* is one entry. The :: of the cast is not
    // reported.
    EXPECT_EQ(Termos.Operadores, (std::vector<std::string>{"=", "<>", "!~~*"}));
}

TEST(SemOrdenacaoFinalPostgres, SoAOrdemDoFimQueNaoMudaQuantasLinhasHa)
{
    struct TCaso {
        const char* Texto;
        // Empty when the text has no final ordering that can be dropped.
        std::optional<std::string> Esperado;
    };
    // The cut falls exactly at ORDER, so the blank before it stays and the expected texts end in a
    // space. Whatever follows the ordering goes with it, which is harmless for the comment holding
    // LIMIT 1 but not for a real LIMIT, OFFSET, FETCH or second statement; those leave the text
    // alone.
    const TCaso Casos[] = {
        {"SELECT a FROM t WHERE b = $1 ORDER BY a, lower(c) DESC NULLS LAST", "SELECT a FROM t WHERE b = $1 "},
        {"SELECT a, row_number() OVER (ORDER BY a) FROM t ORDER BY 1",
         "SELECT a, row_number() OVER (ORDER BY a) FROM t "},
        {"SELECT a FROM (SELECT a FROM t ORDER BY a LIMIT 3) s", std::nullopt},
        {"SELECT a FROM t ORDER BY a LIMIT 3", std::nullopt},
        {"SELECT a FROM t ORDER BY a OFFSET 2", std::nullopt},
        {"SELECT a FROM t ORDER BY a FETCH FIRST 2 ROWS ONLY", std::nullopt},
        {"SELECT a FROM t ORDER BY a; SELECT 1", std::nullopt},
        {"SELECT 'ORDER BY' AS \"order\", $$ ORDER BY $$ FROM t -- ORDER BY a", std::nullopt},
        {"SELECT a FROM t WHERE c = E'\\' ORDER BY a' ORDER BY a /* LIMIT 1 */",
         "SELECT a FROM t WHERE c = E'\\' ORDER BY a' "},
        {"SELECT a FROM t", std::nullopt},
    };
    for (const TCaso& Caso : Casos) {
        EXPECT_EQ(SemOrdenacaoFinalPostgres(Caso.Texto), Caso.Esperado) << Caso.Texto;
    }
}

TEST(TrocarParametrosPostgres, SoOsParametrosForaDeLiteraisNomesComentariosECitacoes)
{
    struct TCaso {
        const char* Texto;
        const char* Esperado;
    };
    // All digits after the '$' belong to the number: $12 becomes v.p12, not v.p1 followed by a 2.
    // The '$' in a$1 continues a name, so that one stays.
    const TCaso Casos[] = {
        {"SELECT a FROM t WHERE b = $1 AND c = $12::integer", "SELECT a FROM t WHERE b = v.p1 AND c = v.p12::integer"},
        {"SELECT '$1', E'\\' $1', \"$1\", a$1 FROM t WHERE b = $2",
         "SELECT '$1', E'\\' $1', \"$1\", a$1 FROM t WHERE b = v.p2"},
        {"SELECT $$ $1 $$, $q$ $2 $q$ FROM t -- $1\nWHERE b = $1 /* $2 /* $3 */ */",
         "SELECT $$ $1 $$, $q$ $2 $q$ FROM t -- $1\nWHERE b = v.p1 /* $2 /* $3 */ */"},
        {"SELECT 1", "SELECT 1"},
    };
    for (const TCaso& Caso : Casos) {
        EXPECT_EQ(TrocarParametrosPostgres(Caso.Texto, "v.p"), Caso.Esperado) << Caso.Texto;
    }
}

}  // namespace
