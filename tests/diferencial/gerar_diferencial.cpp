// Writes the random databases of the differential check (scripts/diferencial.sh):
//
//   gerar_diferencial PASTA PRIMEIRA QUANTOS [SCRIPT]
//
// For each seed from PRIMEIRA on, QUANTOS of them, PASTA/banco-SEMENTE.db and PASTA/banco-SEMENTE.args, the
// nrwhost arguments it is printed with, one a line. SCRIPT is the sample script (exemplo/exemplo.sql by default).
// A seed always gives the same database, whichever build wrote it: `gerar_diferencial PASTA SEMENTE 1` makes one
// again. Prints one line of totals, so that a run shows what it covered.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "tests/diferencial/GeradorDiferencial.h"

namespace {

bool LerNumero(std::string_view Texto, std::uint64_t& Numero)
{
    const auto [Fim, Erro] = std::from_chars(Texto.data(), Texto.data() + Texto.size(), Numero);
    return Erro == std::errc() && Fim == Texto.data() + Texto.size();
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t Primeira = 0, Quantos = 0;
    if (argc < 4 || argc > 5 || !LerNumero(argv[2], Primeira) || !LerNumero(argv[3], Quantos)) {
        std::cerr << "uso: gerar_diferencial PASTA PRIMEIRA QUANTOS [SCRIPT] (PRIMEIRA e QUANTOS: números inteiros "
                     "não negativos)\n";
        return 2;
    }
    const std::filesystem::path Pasta = argv[1];
    const std::string Script = argc == 5 ? argv[4] : NRW_EXEMPLO_SQL;
    TResumoGerado Total;
    try {
        std::filesystem::create_directories(Pasta);
        for (std::uint64_t Semente = Primeira; Semente < Primeira + Quantos; ++Semente) {
            const std::string Nome = "banco-" + std::to_string(Semente);
            const TBancoDiferencial Banco = GerarBancoDiferencial((Pasta / (Nome + ".db")).string(), Semente, Script);
            std::ofstream Argumentos(Pasta / (Nome + ".args"), std::ios::binary | std::ios::trunc);
            for (const std::string& Argumento : Banco.Argumentos) {
                Argumentos << Argumento << '\n';
            }
            if (!Argumentos.flush()) {
                std::cerr << "gerar_diferencial: não foi possível escrever " << (Pasta / (Nome + ".args")) << '\n';
                return 1;
            }
            Total.Contratos += Banco.Resumo.Contratos;
            Total.Complementares += Banco.Resumo.Complementares;
            Total.Linhas += Banco.Resumo.Linhas;
            Total.LinhasForaDoFormulario += Banco.Resumo.LinhasForaDoFormulario;
            Total.LinhasComNulo += Banco.Resumo.LinhasComNulo;
            Total.Pensoes += Banco.Resumo.Pensoes;
            Total.Licencas += Banco.Resumo.Licencas;
            Total.Maes += Banco.Resumo.Maes;
        }
    } catch (const std::exception& Erro) {
        std::cerr << "gerar_diferencial: " << Erro.what() << '\n';
        return 1;
    }
    std::cout << Quantos << " bancos (sementes " << Primeira << " a " << Primeira + Quantos - 1
              << "): " << Total.Contratos << " recibos, " << Total.Complementares << " complementares, " << Total.Linhas
              << " linhas (" << Total.LinhasForaDoFormulario << " fora dos campos do termo, " << Total.LinhasComNulo
              << " com NULL), " << Total.Pensoes << " pensões, " << Total.Licencas << " licenças, " << Total.Maes
              << " mães\n";
    return 0;
}
