// The warnings about events the receipt cannot show.
#include <gtest/gtest.h>

#include "tests/recibo/ApoioPassos.h"

namespace {

using namespace apoio;

// The whole call as the host records it, so the tests compare the message type and the full
// wording together. The flag adds the words that appear for field 1 and not for field 0.
std::string Aviso(const std::string& CodigoEvento, bool DemonstrativoRescisao = false)
{
    return "MsgMensagem(1,O Evento " + CodigoEvento + " não é demonstrado na rescisão" +
           (DemonstrativoRescisao ? " e demonstrativo rescisão" : "") +
           ". Para demonstrar o evento, configure o Campo Rescisão no cadastro de Eventos.)";
}

// Keeps just the warnings, in call order, out of everything the host recorded.
TTextos Mensagens(const THostRoteirizado& Host) { return Host.Sequencia({"MsgMensagem"}); }

TEST(AvisosEventosTest, AvisoPorTipoECampoRescisao)
{
    struct TCaso {
        std::int32_t TipoEvento;
        std::int32_t CampoRescisao;
        std::int32_t CodigoEvento;
        TTextos Esperado;
    };
    // A warning needs both a type from 1 to 3 and a field of 0 or 1. Types 0, 4, -1 and -2 stay
    // silent even with such a field, and fields -1, 2, 29 and 46 stay silent even with such a
    // type. The event code is printed plainly, sign included: -5 gives "-5".
    const TCaso Casos[] = {
        {2, 0, 150, {Aviso("150")}},
        {2, 1, 150, {Aviso("150", true)}},
        {1, 0, 7, {Aviso("7")}},
        {3, 1, 12345, {Aviso("12345", true)}},
        {1, 0, -5, {Aviso("-5")}},
        {0, 0, 150, {}},
        {4, 0, 150, {}},
        {-1, 0, 150, {}},
        {-2, 1, 150, {}},
        {1, 2, 150, {}},
        {1, -1, 150, {}},
        {3, 29, 150, {}},
        {2, 46, 150, {}},  // no slot either, but only fields 0 and 1 are warned about
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE("TipoEvento " + std::to_string(Caso.TipoEvento) + ", CampoRescisao " +
                     std::to_string(Caso.CampoRescisao));
        // A new host for each case, so the recorded calls hold that case's warnings alone.
        THostRoteirizado Host;
        ReciboUnico(
            Host,
            {{.TipoEvento = Caso.TipoEvento, .CampoRescisao = Caso.CampoRescisao, .CodigoEvento = Caso.CodigoEvento}});
        EXPECT_EQ(Mensagens(Host), Caso.Esperado);
    }
}

// Warnings are not merged: the two identical rows of contract 1 give two equal messages, and
// contract 2 adds its own with the field 1 wording.
TEST(AvisosEventosTest, UmAvisoPorLinhaEmCadaContrato)
{
    THostRoteirizado Host;
    Host.DefinirLinhas({
        {.CodigoFuncContr = 1, .TipoEvento = 2, .CampoRescisao = 0, .CodigoEvento = 150},
        {.CodigoFuncContr = 1, .TipoEvento = 2, .CampoRescisao = 0, .CodigoEvento = 150},
        {.CodigoFuncContr = 2, .TipoEvento = 1, .CampoRescisao = 1, .CodigoEvento = 150},
    });
    Imprimir(Host);
    EXPECT_EQ(Mensagens(Host), (TTextos{Aviso("150"), Aviso("150"), Aviso("150", true)}));
    EXPECT_EQ(Recibos(Host).size(), 2u);  // warnings never stop the run
}

// A warning does not drop the row from the sums: the 40 of event 5021 still reaches C27 and the 2
// of event 5020 still reaches C41.
TEST(AvisosEventosTest, LinhaAvisadaAindaSoma)
{
    THostRoteirizado Host;
    const TParametros Recibo =
        ReciboUnico(Host, {
                              {.TipoEvento = 1, .CampoRescisao = 0, .CodigoEvento = 5021, .ValorEvento = 40},
                              {.TipoEvento = 3, .CampoRescisao = 1, .CodigoEvento = 5020, .ValorEvento = 2},
                          });
    EXPECT_EQ(Mensagens(Host), (TTextos{Aviso("5021"), Aviso("5020", true)}));
    EXPECT_EQ(Valor(Recibo, "C27"), "M40");
    EXPECT_EQ(Valor(Recibo, "C41"), "M2");
}

}  // namespace
