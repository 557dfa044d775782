// The reference host's database on a PostgreSQL server: one connection, read in one READ ONLY, REPEATABLE READ
// transaction that lasts as long as the object, so that the record count, the rows and every lookup of a print
// run see the same snapshot while others write, and no statement of the run writes through this connection. A
// function a stored query calls can still act outside it (dblink opens a connection of its own, pg_notify and
// set_config touch no table): only the role's privileges keep it from that, which AvisosDeAcesso tells. A hot
// standby serves it as well as a primary.
#pragma once

#include <memory>
#include <string>

#include "refhost/dados/AntecipacaoPostgres.h"
#include "refhost/dados/Banco.h"

struct TSessaoPostgres;

class TBancoPostgres final : public TBanco {
public:
    // Connects with the text of --banco (a URI or libpq's "chave=valor" form; libpq's environment variables,
    // service file and ~/.pgpass apply) and starts the transaction. Refuses a text that carries a password.
    // The session is named nrwhost unless the text or PGAPPNAME names it otherwise; statement_timeout is the one
    // the server, the role or PGOPTIONS set, or else TempoLimitePadrao.
    explicit TBancoPostgres(const std::string& Conexao);
    // The same, with the transaction reading the snapshot another session exported (pg_export_snapshot).
    TBancoPostgres(const std::string& Conexao, const std::string& Instantaneo);
    ~TBancoPostgres() override;
    TBancoPostgres(const TBancoPostgres&) = delete;
    TBancoPostgres& operator=(const TBancoPostgres&) = delete;

    static constexpr const char* TempoLimitePadrao = "5min";

    // As messages name it: "o servidor PostgreSQL em HOST:PORTA, banco 'NOME'".
    const std::string& Servidor() const;
    std::string ArquivoDoBanco() const override { return {}; }
    std::string NomeBanco() const override { return "do " + Servidor(); }

    std::string TextoConsulta(const std::string& Nome) override;
    void VerificarConsulta(const std::string& Nome) override;
    // A numbered parameter ($1) is refused by the conversion of the text, so ParametrosSemNome stays empty.
    TDescricaoConsulta DescreverConsulta(const std::string& Nome) override;
    std::vector<std::string> ColunasDaTabela(const std::string& Tabela) override;
    std::unique_ptr<TDataSet> AbrirConsulta(const std::string& Nome, const TParams* Params,
                                            TLeitura Leitura = TLeitura::EmLotes) override;
    std::unique_ptr<TDataSet> AbrirSQL(const std::string& Texto, const TParams* Params,
                                       const std::string& Descricao = "",
                                       TLeitura Leitura = TLeitura::EmLotes) override;
    void ReexecutarConsulta(TDataSet& DataSet, const TParams* Params) override;
    TLinhasLidas LerLinhas(const std::string& Texto, const TParams* Params, const std::string& Descricao) override;
    // A new connection with the same text, whose transaction imports this one's snapshot (exported once, the
    // first time): both read exactly the same data, whatever others commit meanwhile.
    std::unique_ptr<TBanco> AbrirOutraSessao() override;
    void ContratosAdiante(const TDataSet& Principal,
                          const std::vector<std::pair<Variant, Variant>>& Contratos) override;
    void PrincipalEncerrado(const TDataSet& Principal) override;
    // A superuser role; else each of: the tables and views the run has read so far (those the transaction holds
    // a lock on, and those whose columns were asked for) that the role can write, and the functions that open
    // connections of their own (dblink's) that it can run.
    std::vector<std::string> AvisosDeAcesso() override;

    // What fetching the lookups ahead did so far (see AntecipacaoPostgres.h).
    const TContagemAntecipacao& Antecipacao() const;

private:
    Variant LerValorCampo(const std::string& Texto, const std::string& Descricao) override;
    bool TabelaExiste(const std::string& Tabela);

    std::shared_ptr<TSessaoPostgres> FSessao;
    std::string FConexao;                     // the text connected with, for the workers' sessions
    std::string FInstantaneo;                 // the snapshot this transaction exported, once a worker asked for it
    std::vector<std::string> FTabelasVistas;  // the plain names given to ColunasDaTabela
};
