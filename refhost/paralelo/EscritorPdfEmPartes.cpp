#include "refhost/paralelo/EscritorPdfEmPartes.h"

TEscritorPdfEmPartes::TEscritorPdfEmPartes(const TFormulario& Formulario, std::ostream& Saida, std::string Destino)
    : FJuncao(Saida, Destino), FFinal(Formulario, FBytesFinal, std::move(Destino))
{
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
}
