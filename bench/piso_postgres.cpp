// The floor of the end-to-end benchmark on a PostgreSQL server: what reading the main query costs through libpq
// alone. It takes the stored query's text from ConsultaSQL, as nrwhost does, reads it through a cursor in batches
// of the same size as nrwhost's, in the same kind of transaction, and reads every column of every row once in its
// type, which is the least any host printing from the server must do.
//
//   piso_postgres CONEXAO [CONSULTA]
//
// Prints the rows, the columns and the seconds of the reading.
#include <libpq-fe.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using TResultado = std::unique_ptr<PGresult, void (*)(PGresult*)>;

TResultado Executar(PGconn* Conexao, const std::string& Sql, const char* Valor = nullptr)
{
    TResultado Resultado(
        PQexecParams(Conexao, Sql.c_str(), Valor != nullptr ? 1 : 0, nullptr, &Valor, nullptr, nullptr, 0), PQclear);
    const ExecStatusType Estado = PQresultStatus(Resultado.get());
    if (Estado != PGRES_COMMAND_OK && Estado != PGRES_TUPLES_OK) {
        std::cerr << "piso_postgres: " << PQerrorMessage(Conexao);
        std::exit(1);
    }
    return Resultado;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "uso: piso_postgres CONEXAO [CONSULTA]\n";
        return 2;
    }
    const std::unique_ptr<PGconn, void (*)(PGconn*)> Conexao(PQconnectdb(argv[1]), PQfinish);
    if (PQstatus(Conexao.get()) != CONNECTION_OK) {
        std::cerr << "piso_postgres: " << PQerrorMessage(Conexao.get());
        return 1;
    }
    PGconn* C = Conexao.get();
    Executar(C, "BEGIN TRANSACTION READ ONLY ISOLATION LEVEL REPEATABLE READ");
    const TResultado Texto =
        Executar(C, "SELECT Texto FROM ConsultaSQL WHERE Nome = $1", argc == 3 ? argv[2] : "ReciboRescisao");
    if (PQntuples(Texto.get()) != 1) {
        std::cerr << "piso_postgres: consulta não encontrada\n";
        return 1;
    }

    const auto Inicio = std::chrono::steady_clock::now();
    Executar(C, std::string("DECLARE piso NO SCROLL CURSOR FOR ") + PQgetvalue(Texto.get(), 0, 0));
    std::int64_t Linhas = 0;
    int Colunas = 0;
    // Everything read goes into a sum that is printed, so no read can be optimised away.
    std::uint64_t Soma = 0;
    constexpr int Lote = 1000;
    for (;;) {
        const TResultado Resultado = Executar(C, "FETCH FORWARD " + std::to_string(Lote) + " FROM piso");
        Colunas = PQnfields(Resultado.get());
        std::vector<int> Tipo(static_cast<std::size_t>(Colunas));
        for (int K = 0; K < Colunas; ++K) {
            const Oid T = PQftype(Resultado.get(), K);
            Tipo[static_cast<std::size_t>(K)] = T == 20 || T == 21 || T == 23       ? 1
                                                : T == 700 || T == 701 || T == 1700 ? 2
                                                                                    : 0;
        }
        const int N = PQntuples(Resultado.get());
        for (int L = 0; L < N; ++L) {
            for (int K = 0; K < Colunas; ++K) {
                if (PQgetisnull(Resultado.get(), L, K) != 0) {
                    ++Soma;
                    continue;
                }
                const char* Valor = PQgetvalue(Resultado.get(), L, K);
                const int Bytes = PQgetlength(Resultado.get(), L, K);
                if (Tipo[static_cast<std::size_t>(K)] == 1) {
                    std::int64_t Inteiro = 0;
                    std::from_chars(Valor, Valor + Bytes, Inteiro);
                    Soma += static_cast<std::uint64_t>(Inteiro);
                } else if (Tipo[static_cast<std::size_t>(K)] == 2) {
                    double Real = 0;
                    std::from_chars(Valor, Valor + Bytes, Real);
                    Soma += static_cast<std::uint64_t>(Real);
                } else {
                    Soma += static_cast<std::uint64_t>(Bytes) + (Bytes > 0 ? static_cast<unsigned char>(Valor[0]) : 0u);
                }
            }
        }
        Linhas += N;
        if (N < Lote) {
            break;
        }
    }
    const double Segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - Inicio).count();
    std::cout << "linhas " << Linhas << " colunas " << Colunas << " soma " << Soma << " segundos " << Segundos << '\n';
    return 0;
}
