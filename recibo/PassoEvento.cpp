/*
 * Adds the current row to running sums that ExecutarCabecalho clears on a contract's first row and
 * ProduzirCampos later prints, so a row must pass through once only.
 */
#include "recibo/PassoEvento.h"

#include "recibo/AvisosEventos.h"
#include "recibo/GruposEstrutura.h"

namespace {

TEvento LerEvento(TCamposPrincipais& Campos)
{
    TEvento Evento;
    Evento.TipoEvento = Campos.TipoEvento.AsInteger();
    Evento.CampoRescisao = Campos.CampoRescisao.AsInteger();
    Evento.CodigoEvento = Campos.CodigoEvento.AsInteger();
    Evento.CodigoEstrut = Campos.CodigoEstrut.AsString();
    Evento.ValorEvento = Campos.ValorEvento.AsFloat();
    Evento.ReferEvento = Campos.ReferEvento.AsFloat();
    return Evento;
}

void Somar(TValoresRescisao& Valores, int Indice, double Parcela)
{
    Valores[static_cast<std::size_t>(Indice)] += Parcela;
}

}  // namespace

void ExecutarPassoEvento(TExecucaoRecibo& Execucao)
{
    const TEvento Evento = LerEvento(Execucao.Campos);

    AvisarEventoSemCampo(Execucao, Evento);
    AjustarAvosPorEstrutura(Execucao, Evento);

    const TCasoCampo Caso = CasoDoCampo(Evento.CampoRescisao);
    // Field 46 and fields outside 29 to 53 give -1 and add nothing here.
    if (Caso.SlotValor >= 0) {
        if (Evento.CampoRescisao == CampoDoAvos13Indenizado) {
            AjustarAvos13Indenizado(Execucao, Evento);
        }
        // A field 40 row with reference 8 adds 8 to slot 16, then its value to slot 17.
        if (Caso.SlotReferencia >= 0) {
            Somar(Execucao.Valores, Caso.SlotReferencia, Evento.ReferEvento);
        }
        Somar(Execucao.Valores, Caso.SlotValor, Evento.ValorEvento);
    }

    // Runs whatever the field: a field 29 row with code 5021 adds its value to both slot 0 and
    // slot 27.
    for (const TSomaCodigoEvento& Soma : SomasCodigoEvento) {
        if (Soma.CodigoEvento == Evento.CodigoEvento) {
            Somar(Execucao.Valores, Soma.Slot, Evento.ValorEvento);
        }
    }
}
