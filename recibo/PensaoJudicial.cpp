#include "host/FuncoesHost.h"
#include "platform/Formatacao.h"
#include "recibo/zefoORReciboRescisao.h"

// Only the two integer codes vary in the condition, so no outside text reaches the host's query.
std::string TzefoORReciboRescisao::PegarPercPensao(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr)
{
    const std::string Condicao = " CodigoEmpresa = " + IntToStr(CodigoEmpresa) + " and " +
                                 "CodigoFuncContr = " + IntToStr(CodigoFuncContr) + " and " +
                                 " TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1'";
    const Variant Soma = nDMSQLDataSet->PegarValorCampo("PensaoJud", "sum(PercValor) PercValor", Condicao);
    if (Soma.CompararComNumero(0) > 0) {
        return FormatFloat("#,#00.0000", Soma.ParaReal());
    }
    return {};
}
