/*
 * Builds and sends the warning for events that the receipt cannot show.
 */
#include "recibo/AvisosEventos.h"

#include "host/FuncoesHost.h"
#include "platform/Formatacao.h"

std::string TextoAvisoEvento(const TEvento& Evento)
{
    return "O Evento " + IntToStr(Evento.CodigoEvento) + " não é demonstrado na rescisão" +
           (Evento.CampoRescisao == 1 ? " e demonstrativo rescisão" : "") +
           ". Para demonstrar o evento, configure o Campo Rescisão no cadastro de Eventos.";
}

void AvisarEventoSemCampo(TExecucaoRecibo& Execucao, const TEvento& Evento)
{
    // Both conditions must hold: type 2 with field 1 sends the longer text and with field 0 the
    // shorter, while type 4 or field 2 sends nothing.
    const bool TipoDemonstrado = Evento.TipoEvento >= 1 && Evento.TipoEvento <= 3;
    const bool SemCampo = Evento.CampoRescisao == 0 || Evento.CampoRescisao == 1;
    if (TipoDemonstrado && SemCampo) {
        Execucao.Rep.MsgMensagem(tmAviso, TextoAvisoEvento(Evento));
    }
}
