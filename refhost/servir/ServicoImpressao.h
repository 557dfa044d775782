// What the clerk's page asks of nrwhost: the stored queries it can print from, the contracts a query selects, and
// the receipts of a selection as html or pdf with the run's warnings. Each request is a print run of its own, as a
// command line run is: its own read-only snapshot of the database, the same checks before anything is written and
// the same messages, so the page tells what nrwhost tells.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "refhost/Modulo.h"
#include "refhost/assinatura/AssinaturaPdf.h"
#include "refhost/assinatura/CertificadoAssinatura.h"
#include "refhost/leiaute/Formulario.h"
#include "refhost/leiaute/Modelo.h"
#include "refhost/servir/DataSetSelecionado.h"

class TProcessadorPdf;
// How a parameter of a stored query is used, for the form field that asks for it.
enum class TTipoParametro { Inteiro, Data, Texto };

struct TParametroConsulta {
    std::string Nome;
    TTipoParametro Tipo = TTipoParametro::Texto;
};

// A stored query that can be a main query: its result has every column the receipt reads.
struct TConsultaPrincipal {
    std::string Nome;
    std::vector<TParametroConsulta> Parametros;
};

// The type of each of a query's named parameters, from how its SQL text uses it: compared with (or between) a
// column whose name says a date ("Data...", DATARESC), a date; with a code or a count ("Codigo...", "Dias..."), a
// whole number; else a text. A parameter compared with nothing is typed by its own name the same way.
std::vector<TParametroConsulta> TiposDosParametros(const std::string& TextoSQL,
                                                   const std::vector<std::string>& Parametros);

// What a clerk asks: the main query, the report parameters given (NOME=VALOR, as --param takes them) and, when
// only some contracts are wanted, which.
struct TPedidoImpressao {
    std::string Consulta;
    std::vector<std::pair<std::string, std::string>> Parametros;
    std::optional<std::set<TChaveContrato>> Contratos;
};

// A contract the query selects, as the list shows it.
struct TContratoSelecionado {
    TChaveContrato Chave;
    std::string Nome;          // NomeEmpregado, when the query has it
    std::string DataRescisao;  // DATARESC as DD/MM/AAAA
    std::string ValorLiquido;  // the net amount (event 5020) as the receipt writes money; empty when absent
};

struct TListaContratos {
    std::vector<std::string> Problemas;  // the checks' refusal, one line each; nothing else was read
    std::vector<TContratoSelecionado> Contratos;
    std::size_t Omitidos = 0;  // contracts beyond the list's limit, counted only
    std::optional<std::string> SemRecibos;
};

struct TImpressao {
    std::vector<std::string> Problemas;  // refused before anything was written: no document
    std::string Documento;
    std::vector<std::string> Mensagens;  // the run's messages grouped, as stderr lists them ("aviso: ...")
    std::optional<std::string> SemRecibos;
    std::optional<std::string> Falha;  // the run failed after it started; Documento holds what was written
    int Recibos = 0;
    int Copias = 0;
};

class TServicoImpressao {
public:
    // A list of contracts shows this many; the rest are counted.
    static constexpr std::size_t MaximoContratosListados = 5000;
    // A document larger than this ends the run as failed, so that one request cannot take the machine's memory.
    static constexpr std::size_t TamanhoMaximoPadrao = std::size_t{64} * 1024 * 1024;

    // Banco is what --banco names (a SQLite file or a PostgreSQL connection), opened anew by every request. The
    // template, the form description and the module must outlive the service. A document stops at TamanhoMaximo
    // bytes.
    TServicoImpressao(std::string Banco, const TModelo& Modelo, const TFormulario& Formulario, const TModulo& Modulo,
                      std::size_t TamanhoMaximo = TamanhoMaximoPadrao);

    // The stored queries usable as main queries, by name. Raises Exception when the database cannot be read.
    std::vector<TConsultaPrincipal> Consultas() const;
    // The contracts of the request's query, in its order, with the checks of a print run made first.
    TListaContratos Contratos(const TPedidoImpressao& Pedido) const;
    // The receipts of the request as Formato ("html" or "pdf"), laid out as that format writes them; a pdf signed
    // when AssinarCom was called.
    TImpressao Imprimir(const TPedidoImpressao& Pedido, const std::string& Formato) const;
    // The receipts of the request as --saida-pasta writes them in pdf (one file per contract, signed when
    // AssinarCom was called, and the manifest recibos.jsonl), as a zip archive with the files in the folder
    // Prefixo (a plain name). The files are written in a private temporary folder, removed before this returns;
    // together they stop at the document's limit, as a document does. A run that fails gives no archive.
    TImpressao ImprimirPorContrato(const TPedidoImpressao& Pedido, const std::string& Prefixo) const;

    // From now on every PDF is signed with Certificado (which must outlive the service), its appearance in Area;
    // before each run the certificate must still be valid, or the run is refused as the command line refuses it.
    // Called before the service is shared between threads.
    void AssinarCom(const TCertificadoAssinatura& Certificado, const TLugarAssinatura& Area);
    // The signer of the PDFs as the page names it; absent when they are not signed.
    std::optional<std::string> Assinante() const;

private:
    // The run's signer when PDFs are signed; a certificate no longer valid is one more problem of the run.
    std::unique_ptr<TProcessadorPdf> ProcessadorPdf(std::vector<std::string>& Problemas) const;

    struct TAssinatura {
        const TCertificadoAssinatura& Certificado;
        TLugarAssinatura Area;
    };

    std::string FBanco;
    const TModelo& FModelo;
    const TFormulario& FFormulario;
    const TModulo& FModulo;
    std::size_t FTamanhoMaximo;
    std::optional<TAssinatura> FAssinatura;
};
