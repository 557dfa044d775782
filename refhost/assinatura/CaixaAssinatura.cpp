/*
 * Finds where the employer signs: the caption starting with "57 " is matched to the first unshaded
 * frame around it, and the space below it is returned.
 */
#include "refhost/assinatura/CaixaAssinatura.h"

namespace {

constexpr double Margem = 1;  // mm

}  // namespace

std::optional<TLugarAssinatura> AreaDaAssinatura(const TFormulario& Formulario)
{
    for (const TFormulario::TCampoTexto& Legenda : Formulario.Textos()) {
        if (Legenda.Prefixo != "57 ") {
            continue;
        }
        // The caption sits at the top of its box: the box is the frame around it.
        for (const TFormulario::TMoldura& Moldura : Formulario.Molduras()) {
            const TFormulario::TArea& Caixa = Moldura.Area;
            const double Topo = Legenda.Area.Y + Legenda.Area.Altura;
            if (!Moldura.Sombreada && Legenda.Area.X >= Caixa.X && Legenda.Area.X < Caixa.X + Caixa.Largura &&
                Legenda.Area.Y >= Caixa.Y && Topo < Caixa.Y + Caixa.Altura) {
                // Topo is the caption's lower edge: a box at Y 200, 20 high, with a caption ending
                // at 204, leaves 15 mm.
                return TLugarAssinatura{Caixa.X + Margem, Topo, Caixa.Largura - 2 * Margem,
                                        Caixa.Y + Caixa.Altura - Topo - Margem};
            }
        }
    }
    return std::nullopt;
}
