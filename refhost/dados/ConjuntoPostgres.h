// A lookup of many contracts as one statement: the lookup's text joined laterally to the lists of its values, so
// that a batch's lookups cost the server one statement instead of one per contract, and its answer split back
// into the one result each contract's own statement would have given.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "refhost/dados/ConexaoPostgres.h"

// The set form of a prepared lookup whose parameters have the types Tipos (as the server inferred them) and
// whose answers have Colunas columns. Its parameters are one list per parameter of the lookup, the values of the
// k-th contract at the k-th place (ListaDeValoresPG); its rows are the k-th contract's answers in their order,
// each after a first column with k and before a last one with its place among them. nullopt when a parameter's
// type is not one whose values read the same inside a list (the plain scalar types).
std::optional<std::string> TextoEmConjuntoPG(const std::string& Texto, const std::vector<Oid>& Tipos, int Colunas);

// The values as an array literal of the parameter's type: each quoted, NULL for none.
std::string ListaDeValoresPG(const std::vector<const std::optional<std::string>*>& Valores);

// The answer of TextoEmConjuntoPG split into Quantos results, the k-th (from 0) holding the rows with k + 1
// and only the lookup's own columns, described as in Conjunto. A result that could not be made (no memory) is
// null.
std::vector<TResultadoPG> RepartirConjuntoPG(PGconn* Conexao, const PGresult* Conjunto, std::size_t Quantos);
