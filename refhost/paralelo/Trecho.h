// One share of a parallel print's contracts as its worker produced it, and how the coordinator writes it out in
// its turn: every event the writer and the run's summary would have received, in order, or, for a format whose
// output is the same whoever writes it (jsonl), the bytes themselves and only the summary's events.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/dados/ColunasConsulta.h"
#include "refhost/escrita/Escritor.h"
#include "refhost/escrita/ResumoImpressao.h"

// How a worker hands its shares over: the events, for the coordinator's writer to write; or the format's own output
// laid out by the worker, jsonl (which reads the same whoever writes it) or a PDF of the share's pages.
enum class TModoTrecho { Eventos, Jsonl, Pdf };

struct TEventoTrecho {
    enum class TTipo { Secao, Parametro, FimPagina, Mensagem };

    TTipo Tipo = TTipo::Secao;
    int Numero = 0;  // the section's index or the message's kind
    int Linha = 0;   // the row of the whole query the data set stood on
    std::string Nome;
    std::string Texto;                                    // a parameter's value or a message's text
    std::shared_ptr<const std::vector<Variant>> Valores;  // the row's values, for a section
    std::optional<TContratoMensagem> Contrato;            // the contract a message concerns
};

struct TTrecho {
    int Indice = 0;
    std::vector<TEventoTrecho> Eventos;
    // With Bytes the events are only the summary's: the writer's output is the bytes.
    std::optional<std::string> Bytes;
    // The worker stopped inside this share (a failure, Ctrl-C): what it printed of it is here, nothing after.
    bool Interrompido = false;
    int UltimaLinha = 0;  // the last row of the whole query this share's events stood on
};

// Writes the shares out, in order, through the run's own writer and summary. Colunas are the main query's column
// names; Parametros the values the run started with, which the shares' parameter events carry on from.
class TReproducao {
public:
    // EscreverBytes writes out the output a worker laid out itself.
    TReproducao(TEscritor& Escritor, TResumoImpressao& Resumo, std::function<void(const std::string&)> EscreverBytes,
                TColunasConsulta Colunas, const std::map<std::string, std::string>& Parametros);
    ~TReproducao();
    TReproducao(const TReproducao&) = delete;
    TReproducao& operator=(const TReproducao&) = delete;

    // Raises what the writer raises (a failed write).
    void Escrever(const TTrecho& Trecho);

private:
    class TLinhaGravada;

    TEscritor& FEscritor;
    TResumoImpressao& FResumo;
    std::function<void(const std::string&)> FEscreverBytes;
    std::unique_ptr<TLinhaGravada> FLinha;
    TValoresParametros FParametros;
};
