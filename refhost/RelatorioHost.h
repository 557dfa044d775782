// The host report that nrwhost hands to the plug-in: the main query's data set, the report parameters, the message
// list, printing and progress. Every event goes to the writer the moment it happens; messages and page ends are
// also kept in the run's summary, which the closing of the run lists for people.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/Relatorio.h"
#include "refhost/BarraProgresso.h"
#include "refhost/ParametrosRelatorio.h"
#include "refhost/escrita/Escritor.h"

class TRelatorioHost final : public TnrwReport {
public:
    // What the report reaches outside itself; the caller keeps owning all of it.
    struct TLigacoes {
        TEscritor& Escritor;
        // What the run's closing reads: the messages with the contract each concerns, the copies printed.
        TResumoImpressao& Resumo;
        // The bar on the terminal, or nullptr when none is drawn.
        TBarraProgresso* Barra = nullptr;
        // Asked at every progress report: true makes the report answer that the run must stop (Ctrl-C).
        std::function<bool()> PedidoParar;
    };

    // Dados is the main query's data set (query 0), open; the report owns it. Parametros are the values the run
    // starts with.
    TRelatorioHost(std::unique_ptr<TDataSet> Dados, std::map<std::string, std::string> Parametros, TLigacoes Ligacoes);
    ~TRelatorioHost() override;

    // Query 0 only; any other index raises Exception.
    TnpqQuery* GetQueries(std::int32_t Indice) override;
    TnpqPowerParam* GetParams() override;
    void MsgConfigurar(const std::string* Textos, std::int32_t IndiceMaximo) override;
    void MsgMensagem(TnTipoMensagem Tipo, const std::string& Texto) override;
    void RepPrintSection(std::int32_t Secao) override;
    bool CSLShowProgress(std::int32_t Posicao, std::int32_t Total) override;
    void SetCSLIsPageEnd(bool Valor) override;

    // Whether a progress report answered that the run must stop.
    bool Cancelado() const { return FCancelado; }

private:
    class TConsultaPrincipal;

    std::unique_ptr<TConsultaPrincipal> FConsulta;
    TLigacoes FLigacoes;
    TParametrosRelatorio FParametros;
    bool FCancelado = false;
};

// The contract of the row the data set stands on, for a message sent there; none before the first row or in a
// data set without the key columns.
std::optional<TContratoMensagem> ContratoDaMensagem(const TDataSet& Dados);
