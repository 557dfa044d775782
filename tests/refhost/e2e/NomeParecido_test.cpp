// The known name a mistyped one resembles: case aside, or a slip of one or two letters.
#include "refhost/NomeParecido.h"

#include <gtest/gtest.h>

namespace {

struct TCasoParecido {
    const char* Nome;
    std::string Digitado;
    std::optional<std::string> Sugerido;
};

const std::vector<std::string> Conhecidos = {"pCopias", "pListarZerados", "pDescricao42", "pDescricao43", "pId"};

class Parecido : public ::testing::TestWithParam<TCasoParecido> {};

TEST_P(Parecido, SugereOConhecidoMaisProximo)
{
    EXPECT_EQ(NomeParecido(GetParam().Digitado, Conhecidos), GetParam().Sugerido);
}

INSTANTIATE_TEST_SUITE_P(Casos, Parecido,
                         ::testing::Values(TCasoParecido{"SoACaixa", "pcopias", "pCopias"},
                                           TCasoParecido{"UmaLetraAMenos", "pCopia", "pCopias"},
                                           TCasoParecido{"DuasVizinhasTrocadas", "pCopais", "pCopias"},
                                           TCasoParecido{"DuasLetrasNumNomeLongo", "plistarzerdo", "pListarZerados"},
                                           // Of two as near, the first.
                                           TCasoParecido{"EmpateFicaComOPrimeiro", "pDescricao4", "pDescricao42"},
                                           TCasoParecido{"OExatoNaoESugerido", "pCopias", std::nullopt},
                                           // Two edits in a short name make another name, not a slip.
                                           TCasoParecido{"DuasLetrasNumNomeCurto", "pXy", std::nullopt},
                                           TCasoParecido{"NadaParecido", "pTitulo", std::nullopt},
                                           TCasoParecido{"Vazio", "", std::nullopt},
                                           TCasoParecido{"LongoDemais", std::string(100000, 'p'), std::nullopt}),
                         [](const auto& Info) { return std::string(Info.param.Nome); });

}  // namespace
