/*
 * Connects a print request to the parallel run. CriarEscritor decides whether the workers' PDFs
 * are joined, and Imprimir passes that choice on through FPartes. For a joined pdf, CriarEscritor
 * therefore has to run first, and the writer it returned must still exist during Imprimir.
 */
#include "refhost/paralelo/RepartidorParalelo.h"

#include "platform/TObject.h"
#include "refhost/paralelo/ImpressaoParalela.h"

std::unique_ptr<TEscritor> TRepartidorParalelo::CriarEscritor(const TImpressaoPreparada& Pedido, std::ostream& Saida,
                                                              const std::string& Destino)
{
    if (Pedido.Opcoes.Formato != "pdf" || Pedido.Opcoes.SaidaPasta) {
        return nullptr;
    }
    auto EmPartes = std::make_unique<TEscritorPdfEmPartes>(Pedido.Formulario, Saida, Destino);
    // Ownership goes to the caller; FPartes only observes.
    FPartes = EmPartes.get();
    return EmPartes;
}

bool TRepartidorParalelo::Imprimir(const TSaidaRepartida& Saida)
{
    const TImpressaoPreparada& Pedido = Saida.Pedido;
    // A jsonl trace to the one output reads the same whoever writes it, so the workers write it themselves.
    const bool JsonlDireto = Pedido.Opcoes.Formato == "jsonl" && !Saida.PorContrato;
    const TResultadoParalelo Resultado =
        ImprimirEmParalelo({*Pedido.Banco, Saida.Principal, Pedido.Opcoes.Consulta, Pedido.Parametros,
                            Pedido.Modulo->Caminho(), FTrabalhadores, Pedido.Formulario, Saida.Escritor, FPartes,
                            JsonlDireto, Saida.Resumo, Saida.Saida, Saida.Destino, Saida.Barra});
    // A failure is raised even if the run was also cancelled; cancellation alone is the return
    // value.
    if (Resultado.Falha) {
        throw Exception(*Resultado.Falha);
    }
    return Resultado.Cancelado;
}
