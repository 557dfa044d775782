// The floor of the end-to-end benchmark: what reading the main query costs with SQLite alone. It takes the stored
// query's text from ConsultaSQL, as nrwhost does, steps the statement once through and reads every column of every
// row in its own type, which any host must do to print from it: through sqlite3_column_type, _int64, _double, _text
// and _bytes, or, with --valores, through the column's sqlite3_value, found once (as nrwhost reads), which spares
// SQLite finding the column again for each call.
//
//   piso_sqlite [--valores] ARQ [CONSULTA]
//
// Prints the rows, the columns and the seconds of the reading (the preparation included).
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

[[noreturn]] void Falhar(sqlite3* Banco, const std::string& Onde)
{
    std::cerr << "piso_sqlite: " << Onde << ": " << sqlite3_errmsg(Banco) << '\n';
    std::exit(1);
}

std::string TextoConsulta(sqlite3* Banco, const std::string& Nome)
{
    sqlite3_stmt* Comando = nullptr;
    if (sqlite3_prepare_v2(Banco, "SELECT Texto FROM ConsultaSQL WHERE Nome = ?", -1, &Comando, nullptr) != SQLITE_OK) {
        Falhar(Banco, "ConsultaSQL");
    }
    sqlite3_bind_text(Comando, 1, Nome.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(Comando) != SQLITE_ROW) {
        std::cerr << "piso_sqlite: consulta '" << Nome << "' não encontrada\n";
        std::exit(1);
    }
    std::string Texto(reinterpret_cast<const char*>(sqlite3_column_text(Comando, 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(Comando, 0)));
    sqlite3_finalize(Comando);
    return Texto;
}

// Steps the statement through, every column of every row read in its type and folded into Soma, so that no read
// can be optimised away. Gives SQLite's last code.
template <bool PorValor>
int Percorrer(sqlite3_stmt* Comando, std::int64_t& Linhas, std::uint64_t& Soma)
{
    const int Colunas = sqlite3_column_count(Comando);
    int Codigo = SQLITE_ROW;
    while ((Codigo = sqlite3_step(Comando)) == SQLITE_ROW) {
        ++Linhas;
        for (int C = 0; C < Colunas; ++C) {
            if constexpr (PorValor) {
                sqlite3_value* Valor = sqlite3_column_value(Comando, C);
                switch (sqlite3_value_type(Valor)) {
                case SQLITE_INTEGER: Soma += static_cast<std::uint64_t>(sqlite3_value_int64(Valor)); break;
                case SQLITE_FLOAT: Soma += static_cast<std::uint64_t>(sqlite3_value_double(Valor)); break;
                case SQLITE_NULL: ++Soma; break;
                default: {
                    const unsigned char* Texto = sqlite3_value_text(Valor);
                    const int Bytes = sqlite3_value_bytes(Valor);
                    Soma += static_cast<std::uint64_t>(Bytes) + (Bytes > 0 ? Texto[0] : 0u);
                    break;
                }
                }
            } else {
                switch (sqlite3_column_type(Comando, C)) {
                case SQLITE_INTEGER: Soma += static_cast<std::uint64_t>(sqlite3_column_int64(Comando, C)); break;
                case SQLITE_FLOAT: Soma += static_cast<std::uint64_t>(sqlite3_column_double(Comando, C)); break;
                case SQLITE_NULL: ++Soma; break;
                default: {
                    const unsigned char* Texto = sqlite3_column_text(Comando, C);
                    const int Bytes = sqlite3_column_bytes(Comando, C);
                    Soma += static_cast<std::uint64_t>(Bytes) + (Bytes > 0 ? Texto[0] : 0u);
                    break;
                }
                }
            }
        }
    }
    return Codigo;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool PorValor = argc > 1 && std::string(argv[1]) == "--valores";
    if (PorValor) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::cerr << "uso: piso_sqlite [--valores] ARQ [CONSULTA]\n";
        return 2;
    }
    sqlite3* Banco = nullptr;
    // Opened as nrwhost opens it, without SQLite's locking: one thread reads.
    if (sqlite3_open_v2(argv[1], &Banco, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Falhar(Banco, argv[1]);
    }
    const std::string Texto = TextoConsulta(Banco, argc == 3 ? argv[2] : "ReciboRescisao");
    const auto Inicio = std::chrono::steady_clock::now();
    sqlite3_stmt* Comando = nullptr;
    if (sqlite3_prepare_v2(Banco, Texto.c_str(), static_cast<int>(Texto.size()) + 1, &Comando, nullptr) != SQLITE_OK) {
        Falhar(Banco, "ao preparar a consulta");
    }
    const int Colunas = sqlite3_column_count(Comando);
    std::int64_t Linhas = 0;
    std::uint64_t Soma = 0;
    const int Codigo = PorValor ? Percorrer<true>(Comando, Linhas, Soma) : Percorrer<false>(Comando, Linhas, Soma);
    if (Codigo != SQLITE_DONE) {
        Falhar(Banco, "ao ler a consulta");
    }
    sqlite3_finalize(Comando);
    const double Segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - Inicio).count();
    sqlite3_close(Banco);
    std::cout << "linhas " << Linhas << " colunas " << Colunas << " soma " << Soma << " segundos " << Segundos << '\n';
    return 0;
}
