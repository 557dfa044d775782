// What nrwhost writes while a print request runs: a writer receives the events in the order they happen and
// writes them at once, flushing at the end of every printed copy and of the run, so that nothing already written is
// lost when the run fails or is cancelled.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/escrita/ResumoImpressao.h"
#include "refhost/leiaute/ValoresParametros.h"

class TFormulario;
class TModelo;

// How a print run ended.
enum class TSituacaoImpressao { Concluida, Falhou, Cancelada };

// A run's end as a writer's closing tells it.
struct TFimImpressao {
    TSituacaoImpressao Situacao;
    const std::string& Falha;  // the failure's message as raised; empty unless the run failed
    // The counts, the grouped messages and, for a run that selected nothing, the text that says so.
    const TResumoImpressao& Resumo;

    // The last words for people, control characters of the failure shown escaped: "A impressão falhou: MENSAGEM",
    // "A impressão foi cancelada pelo usuário."; empty for a run that finished.
    std::string Nota() const;
    // What a closing for people says before the messages when the run wrote no receipt: that it selected nothing
    // (Resumo's text); else, for a writer that laid out no page (Paginas 0), that no receipt was printed.
    std::optional<std::string> SemRecibos(int Paginas) const;
};

// The heading of the run's messages in a closing for people.
inline constexpr const char* TituloMensagens = "Mensagens da impressão";

class TEscritor {
public:
    virtual ~TEscritor();

    // A section printed: its index, the 1-based row of the main data set (which the writer may read through
    // DataSet, standing on that row) and every report parameter's current text.
    virtual void Secao(int Indice, int Linha, const TDataSet& DataSet, const TValoresParametros& Parametros) = 0;
    // The plug-in set a report parameter.
    virtual void Parametro(const std::string& Nome, const std::string& Valor) = 0;
    // The end of a printed copy.
    virtual void FimPagina() = 0;
    // A message to the user (kind as its ordinal), the moment it is sent. A writer for people may ignore it and
    // list the messages grouped from the summary at the end (LinhasMensagens), as texto and html do.
    virtual void Mensagem(int Tipo, const std::string& Texto) = 0;
    // A message of nrwhost's own (a parameter nothing reads, a run that selected nothing), not the plug-in's.
    // Writers that do not tell the two apart take it as any message.
    virtual void MensagemHost(int Tipo, const std::string& Texto);
    virtual void Progresso(int Posicao, int Total) = 0;
    // The run ended: normally, failed with a message, or cancelled. The writer closes its output (an HTML page
    // ends, a trace writes its last line) so that what was written reads whole and says how the run ended. Resumo
    // holds the counts, the grouped messages and, for a run that selected nothing, the text that says so. A run is
    // closed once: only the first of these calls writes, even when its writing failed (and raised), so a closing
    // is never written twice.
    void Concluido(const TResumoImpressao& Resumo);
    void Falhou(const std::string& Mensagem, const TResumoImpressao& Resumo);
    void Cancelado(const TResumoImpressao& Resumo);

protected:
    // Writes the closing of the run the format's way; called once, by the calls above.
    virtual void Encerrar(const TFimImpressao& Fim) = 0;

private:
    void EncerrarUmaVez(TSituacaoImpressao Situacao, const std::string& Falha, const TResumoImpressao& Resumo);

    bool FEncerrado = false;
};

// The name of a message kind as users read it: "informação", "aviso", "erro"; "mensagem" for any other ordinal.
std::string NomeTipoMensagem(int Tipo);

// The writer of a format of the table (refhost/escrita/Formatos.h); nullptr for any other name. The template serves
// texto, the form description pdf and html. Modelo, Formulario and Saida must outlive the writer. Destino is where Saida goes as the messages
// say it ("em 'recibos.txt'", "na saída padrão"). Terminal: Saida is a terminal, where texto shows the control
// characters of what it prints escaped.
std::unique_ptr<TEscritor> CriarEscritor(const std::string& Formato, const TModelo& Modelo,
                                         const TFormulario& Formulario, std::ostream& Saida,
                                         const std::string& Destino = "na saída", bool Terminal = false);
// The same for the writers that need no form description (texto, jsonl, nenhum); nullptr for pdf and html.
std::unique_ptr<TEscritor> CriarEscritor(const std::string& Formato, const TModelo& Modelo, std::ostream& Saida,
                                         const std::string& Destino = "na saída", bool Terminal = false);

// Flushes Saida. Raises Exception, naming Destino and the system's reason, when the output no longer takes what is
// written (a full disk, a file at its size limit): the run then stops at the first receipt that could not be kept
// instead of printing on into nothing. Writers call it at the end of every printed copy
// and of the run.
void Descarregar(std::ostream& Saida, const std::string& Destino);
