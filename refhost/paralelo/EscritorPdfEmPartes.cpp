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

void TEscritorPdfEmPartes::Concluido(const TResumoImpressao& Resumo)
{
    FFinal.ContarPaginasDeFora(FJuncao.Paginas());
    FFinal.Concluido(Resumo);
    Terminar();
}

void TEscritorPdfEmPartes::Falhou(const std::string& Mensagem, const TResumoImpressao& Resumo)
{
    FFinal.ContarPaginasDeFora(FJuncao.Paginas());
    FFinal.Falhou(Mensagem, Resumo);
    Terminar();
}

void TEscritorPdfEmPartes::Cancelado(const TResumoImpressao& Resumo)
{
    FFinal.ContarPaginasDeFora(FJuncao.Paginas());
    FFinal.Cancelado(Resumo);
    Terminar();
}

void TEscritorPdfEmPartes::Terminar()
{
    FJuncao.Acrescentar(FBytesFinal.str());
    FJuncao.Terminar();
    Descarregar(FSaida, FDestino);
}
