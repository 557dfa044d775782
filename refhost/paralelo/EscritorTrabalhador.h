// The writer a worker of a parallel print hands its report: it keeps what the run's writer and summary would
// receive for each of the worker's shares, drops what happens on a warm-up contract, and hands each share to the
// coordinator once the worker has moved past it.
#pragma once

#include <memory>
#include <sstream>

#include "refhost/escrita/Escritor.h"
#include "refhost/leiaute/Formulario.h"
#include "refhost/paralelo/FilaTrechos.h"
#include "refhost/paralelo/VisaoContratos.h"

class TEscritorTrabalhador final : public TEscritor {
public:
    // Modo Pdf needs the form (Formulario). Visao, Fila and Formulario must outlive the writer.
    TEscritorTrabalhador(TVisaoContratos& Visao, TFilaTrechos& Fila, int Trabalhador, int Trabalhadores,
                         TModoTrecho Modo, const TFormulario* Formulario);
    ~TEscritorTrabalhador() override;

    void Secao(int Indice, int Linha, const TDataSet& DataSet, const TValoresParametros& Parametros) override;
    void Parametro(const std::string& Nome, const std::string& Valor) override;
    void FimPagina() override;
    void Mensagem(int Tipo, const std::string& Texto) override;
    // The coordinator reports the progress of what it writes, and closes the run.
    void Progresso(int, int) override {}

    // Hands the open share over; Interrompido when the worker stopped inside it.
    void Fechar(bool Interrompido);
    // The share the worker prints or will print next.
    int TrechoDaVez() const;

protected:
    void Encerrar(const TFimImpressao&) override {}

private:
    // Onto the share of the current row; false on a warm-up contract, whose events are dropped.
    bool Entrar();
    void Gravar(TEventoTrecho Evento);
    // The share's own output as it ends: the bytes written, or none when a PDF got no page.
    std::string TirarBytes();

    const TVisaoContratos& FVisao;
    TFilaTrechos& FFila;
    const int FTrabalhador;
    const int FTrabalhadores;
    const TModoTrecho FModo;
    const TFormulario* FFormulario;
    std::ostringstream FBytes;
    // The format's writer, for the shares handed over as output: jsonl's for the worker's whole run, a PDF's for
    // one share.
    std::unique_ptr<TEscritor> FDireto;
    int FPaginasPdf = 0;  // pages of the share's PDF, counting one begun
    bool FPaginaAberta = false;
    TTrecho FTrecho;
    int FAberto = -1;  // the share being recorded
    int FUltimo = -1;  // the last share handed over
};
