// The writer of --formato texto: the receipts as fixed-width text laid out from the template, a form feed between
// copies, and at the end the run's messages, grouped, and, when it did not finish, how it stopped; a run that
// selected nothing says so instead. On a terminal, control characters of what it prints are shown escaped.
#pragma once

#include <string>

#include "refhost/escrita/Escritor.h"
#include "refhost/leiaute/Modelo.h"
#include "refhost/leiaute/Vias.h"

class TEscritorTexto final : public TEscritor {
public:
    TEscritorTexto(const TModelo& Modelo, std::ostream& Saida, std::string Destino, bool Terminal = false);

    void Secao(int Indice, int Linha, const TDataSet& DataSet, const TValoresParametros& Parametros) override;
    void Parametro(const std::string&, const std::string&) override {}
    void FimPagina() override;
    void Mensagem(int, const std::string&) override {}
    void Progresso(int, int) override {}

private:
    void Encerrar(const TFimImpressao& Fim) override;
    void QuebrarPaginaPendente();

    const TModelo& FModelo;
    std::ostream& FSaida;
    std::string FDestino;
    // The form feed of a copy that ended is written only when something follows, so the output does not end
    // with an empty page.
    bool FQuebraPendente = false;
    bool FEscreveu = false;
    // A section's lines, written in one piece; its storage serves every section.
    std::string FBloco;
    TContagemVias FVias;
    bool FTerminal;
};
