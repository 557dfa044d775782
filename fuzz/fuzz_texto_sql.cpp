// Differential fuzz target of the two rewrites the host makes of SQL texts. From the input it builds two small
// tables in an in-memory SQLite database and a query over them (joins, subqueries, compounds, windows, aggregates,
// literals of every kind, quotes and comments that hold SQL-looking words), then checks:
// - the count: where the query prepares and its count as written runs, every count text the data set would try
//   first either does not prepare (and the next one is tried) or gives the same number;
// - the literals: where the query prepares and runs, the text with bound parameters either does not prepare (and
//   the text as written is used) or gives the same rows, column by column, type and value alike.
// Any other outcome aborts. A failing input is a query; the log prints it.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "refhost/dados/ComandoSQLite.h"
#include "refhost/dados/TextoSQL.h"

namespace {

// Draws choices from the input; once it runs out, every choice is the first.
class TEscolhas {
public:
    TEscolhas(const std::uint8_t* Dados, std::size_t Tamanho) : FDados(Dados), FTamanho(Tamanho) {}

    std::size_t Ate(std::size_t N)
    {
        if (FPos >= FTamanho || N <= 1) {
            return 0;
        }
        return FDados[FPos++] % N;
    }
    bool Sim() { return Ate(2) == 1; }
    bool Esgotado() const { return FPos >= FTamanho; }

    template <std::size_t N>
    const char* De(const char* const (&Opcoes)[N])
    {
        return Opcoes[Ate(N)];
    }

private:
    const std::uint8_t* FDados;
    std::size_t FTamanho;
    std::size_t FPos = 0;
};

const char* const Literais[] = {
    "0",
    "1",
    "2",
    "7",
    "-3",
    "007",
    "1501",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775808",
    "18446744073709551616",
    "000000000000000000000000042",
    "1.5",
    ".5",
    "1e3",
    "2E-1",
    "0x10",
    "0X7fffffffffffffff",
    "1_0",
    "12abc",
    "'1'",
    "'01'",
    "' 2'",
    "'x'",
    "''",
    "'it''s'",
    "'ORDER BY 1'",
    "'-- 3'",
    "x'00'",
    "X'3132'",
    "NULL",
    "TRUE",
    "FALSE",
    "\"a\"",
    "[b]",
    "`c`",
    "CURRENT_DATE",
};
const char* const Colunas[] = {"a", "b", "c", "d", "t.a", "t.b", "u.a", "u.b", "\"a\"", "[b]", "rowid"};
const char* const Operadores[] = {
    " + ", " - ",  " * ",   " / ",  " % ",  " || ",     " = ",    " == ",   " <> ", " != ", " < ",  " <= ",
    " > ", " >= ", " AND ", " OR ", " IS ", " IS NOT ", " LIKE ", " GLOB ", " & ",  " | ",  " << ", " >> ",
};
const char* const Funcoes1[] = {"abs",  "typeof", "length",  "quote",    "hex",    "lower",    "upper", "round",
                                "trim", "ltrim",  "unicode", "zeroblob", "likely", "unlikely", "sign",  "char"};
const char* const Funcoes2[] = {"coalesce", "ifnull", "nullif", "max",        "min", "instr",
                                "round",    "substr", "printf", "likelihood", "iif"};
const char* const Agregados[] = {"count(*)", "count(a)",        "sum(a)", "total(c)",         "max(b)",
                                 "min(a)",   "group_concat(b)", "avg(a)", "count(DISTINCT b)"};
const char* const Notas[] = {"",     "",         "", " ", "\n", "\t", " /* ORDER BY 1 LIMIT 2 */ ", " -- ORDER BY 7\n",
                             "/**/", " /* 5 */ "};
const char* const Estranhos[] = {"$p(')", "$q(x)", ":p", "@p", "?1", "?", "$a::b", "#1"};

class TGerador {
public:
    explicit TGerador(TEscolhas& Escolhas) : E(Escolhas) {}

    std::string Comando()
    {
        std::string Texto;
        if (E.Ate(6) == 0) {
            Texto += "WITH w(a, b) AS (" + Nucleo(1) + ") ";
        }
        Texto += Nucleo(0);
        for (std::size_t I = E.Ate(4) == 0 ? 1 + E.Ate(2) : 0; I > 0; --I) {
            Texto += E.De({" UNION ", " UNION ALL ", " INTERSECT ", " EXCEPT "});
            Texto += Nucleo(1);
        }
        Texto += Final(0);
        Texto += E.De({"", "", ";", "; ", ";\n-- nota", " ;"});
        return Texto;
    }

private:
    std::string Palavra(const char* Maiusculas)
    {
        std::string Texto = Maiusculas;
        switch (E.Ate(4)) {
        case 1:
            for (char& C : Texto) {
                C = C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
            }
            break;
        case 2:
            for (std::size_t I = 1; I < Texto.size(); ++I) {
                Texto[I] = Texto[I] >= 'A' && Texto[I] <= 'Z' ? static_cast<char>(Texto[I] - 'A' + 'a') : Texto[I];
            }
            break;
        default: break;
        }
        return Texto;
    }

    std::string Expressao(int Nivel)
    {
        const std::size_t Tipo = Nivel > 3 ? E.Ate(2) : E.Ate(16);
        switch (Tipo) {
        case 0: return E.De(Literais);
        case 1: return E.De(Colunas);
        case 2:
        case 3: return Expressao(Nivel + 1) + E.De(Operadores) + Expressao(Nivel + 1);
        case 4: return std::string(E.De(Funcoes1)) + "(" + Expressao(Nivel + 1) + ")";
        case 5: return std::string(E.De(Funcoes2)) + "(" + Expressao(Nivel + 1) + ", " + Expressao(Nivel + 1) + ")";
        case 6: return "(" + Expressao(Nivel + 1) + ")";
        case 7:
            return "CASE " + Expressao(Nivel + 1) + " WHEN " + Expressao(Nivel + 1) + " THEN " + Expressao(Nivel + 1) +
                   " ELSE " + Expressao(Nivel + 1) + " END";
        case 8:
            return "CAST(" + Expressao(Nivel + 1) + " AS " +
                   E.De({"INTEGER", "TEXT", "REAL", "NUMERIC", "BLOB", "DECIMAL(10, 2)"}) + ")";
        case 9:
            return Expressao(Nivel + 1) + Palavra(E.Sim() ? " IN " : " NOT IN ") + "(" + Expressao(Nivel + 1) + ", " +
                   Expressao(Nivel + 1) + ")";
        case 10: return "(SELECT " + Expressao(Nivel + 1) + " FROM u" + Final(Nivel + 1) + ")";
        case 11: return Expressao(Nivel + 1) + " BETWEEN " + Expressao(Nivel + 1) + " AND " + Expressao(Nivel + 1);
        case 12: return "-" + Expressao(Nivel + 1);
        case 13: return E.De(Estranhos);
        case 14: return Expressao(Nivel + 1) + E.De(Notas) + E.De(Operadores) + E.De(Literais);
        default: return Expressao(Nivel + 1) + (E.Sim() ? " IS NULL" : " COLLATE NOCASE");
        }
    }

    std::string Termo(int Nivel)
    {
        switch (E.Ate(8)) {
        case 0: return E.De(Agregados);
        case 1:
            return std::string(E.De({"row_number()", "sum(a)", "count(*)", "rank()", "max(b)"})) + " OVER (" +
                   E.De({"", "ORDER BY a", "PARTITION BY b", "PARTITION BY 1 ORDER BY c DESC", "ROWS 1 PRECEDING",
                         "ORDER BY a ROWS BETWEEN 1 PRECEDING AND 2 FOLLOWING"}) +
                   ")";
        case 2: return "*";
        default: return Expressao(Nivel);
        }
    }

    std::string Origem(int Nivel)
    {
        switch (E.Ate(7)) {
        case 0: return "t JOIN u ON " + Expressao(Nivel + 1);
        case 1: return "t LEFT JOIN u ON t.a = u.a";
        case 2: return "t, u";
        case 3: return Nivel < 2 ? "(" + Nucleo(Nivel + 1) + Final(Nivel + 1) + ") AS s" : "t";
        case 4: return "u";
        default: return "t";
        }
    }

    std::string Nucleo(int Nivel)
    {
        std::string Texto = Palavra("SELECT ");
        if (E.Ate(5) == 0) {
            Texto += Palavra("DISTINCT ");
        }
        Texto += Termo(Nivel);
        for (std::size_t I = E.Ate(3); I > 0; --I) {
            Texto += ", " + Termo(Nivel);
        }
        Texto += Palavra(" FROM ") + Origem(Nivel);
        if (E.Sim()) {
            Texto += Palavra(" WHERE ") + Expressao(Nivel + 1);
        }
        if (E.Ate(5) == 0) {
            Texto += Palavra(" GROUP BY ") + (E.Sim() ? std::string("1") : Expressao(Nivel + 1));
            if (E.Sim()) {
                Texto += Palavra(" HAVING ") + Expressao(Nivel + 1);
            }
        }
        if (E.Ate(6) == 0) {
            Texto += " WINDOW j AS (ORDER BY a)";
        }
        return Texto;
    }

    // ORDER BY and LIMIT after a select, in any of the forms the rewrite must tell apart.
    std::string Final(int Nivel)
    {
        std::string Texto;
        if (E.Sim()) {
            Texto += E.De(Notas);
            Texto += Palavra(" ORDER");
            Texto += E.De(Notas);
            Texto += Palavra(" BY ");
            Texto += E.Sim() ? std::string(E.De({"1", "2", "a", "b DESC", "c NULLS LAST", "a COLLATE NOCASE"}))
                             : Expressao(Nivel + 1);
            if (E.Sim()) {
                Texto += ", " + Expressao(Nivel + 1);
            }
        }
        if (E.Ate(3) == 0) {
            Texto += E.De(Notas);
            Texto += Palavra(" LIMIT ") + E.De({"0", "1", "2", "-1", "1 OFFSET 1", "2, 1", "(SELECT 1)"});
        }
        return Texto;
    }

    TEscolhas& E;
};

void Falha(const char* Motivo, const std::string& Consulta, const std::string& Reescrita)
{
    std::fprintf(stderr, "%s\nconsulta:  %s\nreescrita: %s\n", Motivo, Consulta.c_str(), Reescrita.c_str());
    std::abort();
}

void Executar(sqlite3* Banco, const char* Texto)
{
    if (sqlite3_exec(Banco, Texto, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::abort();
    }
}

// The tables t(a INTEGER, b TEXT, c REAL, d) and u(a INTEGER, b TEXT), a few rows each, of values whose types and
// affinities make comparisons and conversions differ.
void Preencher(sqlite3* Banco, TEscolhas& E)
{
    Executar(Banco, "CREATE TABLE t(a INTEGER, b TEXT, c REAL, d); CREATE TABLE u(a INTEGER, b TEXT)");
    const char* const Valores[] = {"0",   "1",   "2",     "-3",   "7",    "1501", "9223372036854775807",
                                   "0.5", "1.5", "1e308", "'1'",  "'01'", "' 2'", "'x'",
                                   "''",  "'X'", "NULL",  "x'00'"};
    for (const char* Tabela : {"t", "u"}) {
        const int Colunas = Tabela[0] == 't' ? 4 : 2;
        for (std::size_t Linha = E.Ate(7); Linha > 0; --Linha) {
            std::string Texto = std::string("INSERT INTO ") + Tabela + " VALUES(";
            for (int I = 0; I < Colunas; ++I) {
                Texto += (I > 0 ? ", " : "") + std::string(E.De(Valores));
            }
            Executar(Banco, (Texto + ")").c_str());
        }
    }
}

// The query's parameters, if any, all bound to one value, as the data set binds those the report names.
void Ligar(sqlite3_stmt* Comando)
{
    for (int I = 1; I <= sqlite3_bind_parameter_count(Comando); ++I) {
        sqlite3_bind_int64(Comando, I, 1);
    }
}

// Every row's values, each as its type and its bytes; nullopt when the statement fails at some row.
using TLinhas = std::vector<std::vector<std::pair<int, std::string>>>;
std::optional<TLinhas> Linhas(sqlite3_stmt* Comando)
{
    TLinhas Resultado;
    for (int Passos = 0; Passos < 10000; ++Passos) {
        const int Codigo = sqlite3_step(Comando);
        if (Codigo == SQLITE_DONE) {
            return Resultado;
        }
        if (Codigo != SQLITE_ROW) {
            return std::nullopt;
        }
        auto& Linha = Resultado.emplace_back();
        for (int I = 0; I < sqlite3_column_count(Comando); ++I) {
            const int Tipo = sqlite3_column_type(Comando, I);
            std::string Bytes;
            if (Tipo == SQLITE_INTEGER) {
                Bytes = std::to_string(sqlite3_column_int64(Comando, I));
            } else if (Tipo == SQLITE_FLOAT) {
                const double Valor = sqlite3_column_double(Comando, I);
                Bytes.assign(reinterpret_cast<const char*>(&Valor), sizeof Valor);
            } else if (Tipo != SQLITE_NULL) {
                const auto* Dados = static_cast<const char*>(sqlite3_column_blob(Comando, I));
                Bytes.assign(Dados != nullptr ? Dados : "", static_cast<std::size_t>(sqlite3_column_bytes(Comando, I)));
            }
            Linha.emplace_back(Tipo, std::move(Bytes));
        }
    }
    return std::nullopt;  // a run this long is not one of ours
}

void ConferirContagem(sqlite3* Banco, const std::string& Consulta, sqlite3_stmt* Principal)
{
    const char* Lido = sqlite3_sql(Principal);
    const std::vector<std::string> Textos = TextosContagemSQLite(Lido != nullptr ? Lido : Consulta);
    // The last text is the query as written: the reference.
    TPreparo Referencia = PrepararComando(Banco, Textos.back());
    if (!Referencia.Comando) {
        return;  // the data set counts by running the query through instead
    }
    Ligar(Referencia.Comando.get());
    const auto Esperado = Linhas(Referencia.Comando.get());
    if (!Esperado) {
        return;
    }
    for (std::size_t I = 0; I + 1 < Textos.size(); ++I) {
        TPreparo Contagem = PrepararComando(Banco, Textos[I]);
        if (!Contagem.Comando) {
            continue;
        }
        Ligar(Contagem.Comando.get());
        const auto Obtido = Linhas(Contagem.Comando.get());
        if (!Obtido) {
            Falha("a contagem reescrita falha onde a original conta", Consulta, Textos[I]);
        }
        if (*Obtido != *Esperado) {
            Falha("a contagem reescrita dá outro número", Consulta, Textos[I]);
        }
        return;  // the first that prepares is the one used
    }
}

void ConferirLiterais(sqlite3* Banco, const std::string& Consulta, sqlite3_stmt* Principal)
{
    const auto Parametrizado = ParametrizarLiterais(Consulta);
    if (!Parametrizado) {
        return;
    }
    TPreparo Reescrito = PrepararComando(Banco, Parametrizado->Texto);
    if (!Reescrito.Comando) {
        return;  // the host then prepares the text as written
    }
    if (sqlite3_bind_parameter_count(Reescrito.Comando.get()) != static_cast<int>(Parametrizado->Valores.size())) {
        Falha("a reescrita não tem um parâmetro por literal", Consulta, Parametrizado->Texto);
    }
    for (std::size_t I = 0; I < Parametrizado->Valores.size(); ++I) {
        sqlite3_bind_int64(Reescrito.Comando.get(), static_cast<int>(I) + 1, Parametrizado->Valores[I]);
    }
    const auto Esperado = Linhas(Principal);
    if (!Esperado) {
        return;
    }
    const auto Obtido = Linhas(Reescrito.Comando.get());
    if (!Obtido) {
        Falha("a reescrita falha onde a original roda", Consulta, Parametrizado->Texto);
    }
    if (*Obtido != *Esperado) {
        Falha("a reescrita dá outros valores", Consulta, Parametrizado->Texto);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Dados, std::size_t Tamanho)
{
    TEscolhas Escolhas(Dados, Tamanho);
    sqlite3* Bruto = nullptr;
    if (sqlite3_open(":memory:", &Bruto) != SQLITE_OK) {
        std::abort();
    }
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> Banco(Bruto, sqlite3_close);
    Preencher(Bruto, Escolhas);
    const std::string Consulta = TGerador(Escolhas).Comando();
    TPreparo Principal = PrepararComando(Bruto, Consulta);
    if (!Principal.Comando) {
        return 0;
    }
    ConferirContagem(Bruto, Consulta, Principal.Comando.get());
    Ligar(Principal.Comando.get());
    ConferirLiterais(Bruto, Consulta, Principal.Comando.get());
    return 0;
}
