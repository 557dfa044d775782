/*
 * Share PDFs go to the output through the joiner as they arrive, while the closing writer lays its
 * page out in a memory buffer, joined once the run ends.
 */
#include "refhost/paralelo/EscritorPdfEmPartes.h"

TEscritorPdfEmPartes::TEscritorPdfEmPartes(const TFormulario& Formulario, std::ostream& Saida, std::string Destino)
    : FSaida(Saida), FDestino(Destino), FJuncao(Saida), FFinal(Formulario, FBytesFinal, std::move(Destino))
{
}

void TEscritorPdfEmPartes::AcrescentarParte(const std::string& Pdf)
{
    FJuncao.Acrescentar(Pdf);
    // A share's receipts reach the output whole, as a single writer's pages do.
    Descarregar(FSaida, FDestino);
}

TEscritorPdfEmPartes::~TEscritorPdfEmPartes() = default;

void TEscritorPdfEmPartes::Encerrar(const TFimImpressao& Fim)
{
    // Told before the closing calls below, which lay out the page that uses the count.
    FFinal.ContarPaginasDeFora(FJuncao.Paginas());
    switch (Fim.Situacao) {
    case TSituacaoImpressao::Concluida: FFinal.Concluido(Fim.Resumo); break;
    case TSituacaoImpressao::Falhou: FFinal.Falhou(Fim.Falha, Fim.Resumo); break;
    case TSituacaoImpressao::Cancelada: FFinal.Cancelado(Fim.Resumo); break;
    }
    Terminar();
}

void TEscritorPdfEmPartes::Terminar()
{
    // Read only after the closing call in Encerrar, when the closing writer has finished its
    // bytes.
    FJuncao.Acrescentar(FBytesFinal.str());
    FJuncao.Terminar();
    Descarregar(FSaida, FDestino);
}
