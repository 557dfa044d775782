// The two engines the end-to-end cases run on: the same fixture database built as a SQLite file or as a database
// on the tests' throwaway PostgreSQL server (started by the test runner; see tests/refhost/postgres/servidor.sh),
// and what --banco takes to reach it.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"

enum class TMotor { SQLite, PostgreSQL };

// The values of a suite run on both engines, and the engine's name in the cases' names.
inline auto Motores() { return ::testing::Values(TMotor::SQLite, TMotor::PostgreSQL); }
std::string NomeMotor(TMotor Motor);
inline void PrintTo(TMotor Motor, std::ostream* Saida) { *Saida << NomeMotor(Motor); }

// Builds the fixture database (EsquemaBase followed by Sql) on that engine and gives back what --banco takes.
// A database on the server is dropped when Pasta goes.
std::string CriarBanco(const TPastaTemporaria& Pasta, const std::string& Sql, TMotor Motor,
                       const std::string& Nome = "teste.db");

// The role the --banco texts of the tests' databases connect as: SELECT on every table and nothing else, as a
// payroll installation gives nrwhost (the superuser nrwteste owns the databases).
constexpr const char* UsuarioLeitor = "nrwleitor";

// A database of the tests' server (or of the one whose socket is in PastaServidor) made from Script as it is (no
// fixture tables), dropped when Pasta goes; its --banco text, as UsuarioLeitor. ValorNoServidor and EscreverNoBanco
// use it as the owner.
std::string CriarBancoPostgres(const TPastaTemporaria& Pasta, const std::string& Script,
                               const std::string& PastaServidor = NRW_PG_PASTA);

// The --banco text of a database of the tests' server (or of the one whose socket is in PastaServidor), as Usuario.
std::string ConexaoTeste(const std::string& Banco, const std::string& Usuario = "nrwteste",
                         const std::string& PastaServidor = NRW_PG_PASTA);

// Runs Sql on a database that a test built, or on any that Banco (a --banco text) names, as another program
// writing to it would (committed when it returns).
void EscreverNoBanco(TMotor Motor, const std::string& Banco, const std::string& Sql);

// The first value of the first row of a query on a database of a PostgreSQL server; empty for none.
std::string ValorNoServidor(const std::string& Banco, const std::string& Sql);

// A SQLite script for the fixture's tables as PostgreSQL reads it: REAL is double precision there, and the
// event rows' Id numbers itself.
std::string ParaPostgres(std::string Sql);
