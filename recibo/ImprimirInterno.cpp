#include "recibo/zefoORReciboRescisao.h"

void TzefoORReciboRescisao::ImprimirInterno()
{
}

std::string TzefoORReciboRescisao::PegarPercPensao(std::int32_t /*CodigoEmpresa*/, std::int32_t /*CodigoFuncContr*/)
{
    return {};
}
