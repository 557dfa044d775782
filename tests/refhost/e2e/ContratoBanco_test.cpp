// The columns the receipt reads are listed twice, for people in the README's table and for nrwhost's checks in
// refhost/dados/ContratoBanco.h: the two must name the same columns.
#include "refhost/dados/ContratoBanco.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// The column names of the README's table "| column | what it is |": every `name` in the first cell of its rows.
std::set<std::string> ColunasDaTabelaDoReadme()
{
    std::ifstream Arquivo(NRW_README);
    std::set<std::string> Colunas;
    bool NaTabela = false;
    for (std::string Linha; std::getline(Arquivo, Linha);) {
        const auto Inicio = Linha.find_first_not_of(' ');
        const std::string Texto = Inicio == std::string::npos ? "" : Linha.substr(Inicio);
        if (Texto.rfind("| column | what it is |", 0) == 0) {
            NaTabela = true;
            continue;
        }
        if (!NaTabela || Texto.rfind("|---", 0) == 0) {
            continue;
        }
        if (Texto.empty() || Texto[0] != '|') {
            break;
        }
        const std::string Celula = Texto.substr(1, Texto.find('|', 1) - 1);
        for (auto Abre = Celula.find('`'); Abre != std::string::npos; Abre = Celula.find('`', Abre + 1)) {
            const auto Fecha = Celula.find('`', Abre + 1);
            Colunas.insert(Celula.substr(Abre + 1, Fecha - Abre - 1));
            Abre = Fecha;
        }
    }
    return Colunas;
}

TEST(ContratoBanco, ColunasLidasSaoAsDaTabelaDoReadme)
{
    std::set<std::string> NaLista;
    for (const TColunaLida& Coluna : ColunasLidasPeloRecibo) {
        NaLista.emplace(Coluna.Nome);
        if (!Coluna.Substituta.empty()) {
            NaLista.emplace(Coluna.Substituta);
        }
    }
    const std::set<std::string> NoReadme = ColunasDaTabelaDoReadme();
    ASSERT_FALSE(NoReadme.empty()) << NRW_README;
    EXPECT_EQ(NaLista, NoReadme);
}

}  // namespace
