// The reference host's database: one SQLite file with its stored queries, read through data sets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/TDataSet.h"
#include "platform/TParams.h"
#include "refhost/dados/Banco.h"

struct sqlite3;

// An open SQLite database. Opening never creates a file. Every failure raises Exception with a message that names
// the file, the stored query or the statement concerned, in Portuguese.
class TBancoSQLite final : public TBanco {
public:
    // Opens an existing SQLite file, read-only (and with query_only set): nothing can be written into it. Raises
    // when it does not exist, is not SQLite or is damaged.
    // While another program holds the file locked, every read waits a few seconds for it before it raises.
    explicit TBancoSQLite(const std::string& Caminho);
    ~TBancoSQLite() override;
    TBancoSQLite(const TBancoSQLite&) = delete;
    TBancoSQLite& operator=(const TBancoSQLite&) = delete;

    // Creates the file from an SQL script (the sample database); raises if it exists or the script fails, and then
    // leaves no file behind.
    static void CriarDeScript(const std::string& Caminho, const std::string& Script);

    const std::string& Caminho() const;
    std::string ArquivoDoBanco() const override { return Caminho(); }
    std::string NomeBanco() const override { return "'" + Caminho() + "'"; }

    // Starts the read transaction that the rest of the object's life reads in: every query after it sees the
    // snapshot of this moment, and writers wait until the database closes.
    void ComecarLeitura();

    // The SQL text of a stored query of ConsultaSQL. Raises when there is no ConsultaSQL table or no such query.
    std::string TextoConsulta(const std::string& Nome) override;
    // Prepares a stored query without running it, to report a broken one before printing starts.
    void VerificarConsulta(const std::string& Nome) override;
    TDescricaoConsulta DescreverConsulta(const std::string& Nome) override;
    std::vector<std::string> ColunasDaTabela(const std::string& Tabela) override;

    // Runs a stored query with the list's values bound by name as SQL named parameters (":pCodigoEmpresa"); a
    // parameter of the query that the list lacks is bound as null. The data set stands on its first row, tells its
    // record count, steps one row back, and is owned by the caller.
    std::unique_ptr<TDataSet> AbrirConsulta(const std::string& Nome, const TParams* Params,
                                            TLeitura Leitura = TLeitura::EmLotes) override;
    // Runs an SQL text of the host's own (never one made of user input) the way a stored query runs. Descricao
    // names it in messages; empty, the messages quote the text.
    std::unique_ptr<TDataSet> AbrirSQL(const std::string& Texto, const TParams* Params,
                                       const std::string& Descricao = "",
                                       TLeitura Leitura = TLeitura::EmLotes) override;
    // Runs the same data set again with the list's current values; it stands on its first row afterwards.
    // Raises for a data set that this database did not open.
    void ReexecutarConsulta(TDataSet& DataSet, const TParams* Params) override;
    TLinhasLidas LerLinhas(const std::string& Texto, const TParams* Params, const std::string& Descricao) override;

    // The same file opened again, its read transaction begun. While this object's read transaction holds the file
    // (a rollback journal), no one can commit to it, so the new one reads the same data; in WAL mode a commit in
    // between would be seen by the new session and not by this one.
    std::unique_ptr<TBanco> AbrirOutraSessao() override;

    // The raw connection, for the few host functions that query tables of their own.
    sqlite3* Conexao();

private:
    Variant LerValorCampo(const std::string& Texto, const std::string& Descricao) override;

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
