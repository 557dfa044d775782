// Small random databases of the sample's shape for the check that every build prints the same receipts
// (scripts/diferencial.sh): a few contracts whose rows carry fields in and out of the form's range, every kind of
// event, structure codes of the sample and others, amounts and references that are 0, negative, huge or NULL,
// complementary terminations, judicial pensions, maternity leaves and mothers on file. The same seed always gives
// the same database and the same report parameters, so a database that prints differently can be made again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one database holds, for the generator's own test and its summary.
struct TResumoGerado {
    int Contratos = 0;  // receipts: a complementary termination is one of its own
    int Complementares = 0;
    int Linhas = 0;
    int LinhasForaDoFormulario = 0;  // a field outside 29..53, or 46, or NULL
    int LinhasComNulo = 0;           // an amount, reference, type or field NULL
    int Pensoes = 0;
    int Licencas = 0;
    int Maes = 0;
};

struct TBancoDiferencial {
    TResumoGerado Resumo;
    // The nrwhost arguments this database is printed with (report parameters), one per element.
    std::vector<std::string> Argumentos;
};

// Writes the database of Semente to Caminho, which must not exist, from the sample script Script (its schema, event
// catalogue and stored queries; the main query reads one table of generated rows in storage order). On failure
// the file is removed and TErroGeracao says why.
TBancoDiferencial GerarBancoDiferencial(const std::string& Caminho, std::uint64_t Semente, const std::string& Script);
