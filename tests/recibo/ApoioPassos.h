// What the tests of the receipt's steps share: one print request on the scripted host, the parameters each receipt
// showed in its value section, and main-query data sets with one column changed.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Formatacao.h"
#include "recibo/zefoORReciboRescisao.h"
#include "tests/suporte/FormatoTemporario.h"
#include "tests/suporte/HostRoteirizado.h"

namespace apoio {

using TTextos = std::vector<std::string>;
using TParametros = std::map<std::string, std::string>;

inline void Imprimir(THostRoteirizado& Host)
{
    TzefoORReciboRescisao Recibo(Host.Relatorio());
    Recibo.ImprimirInterno();
}

// The report parameters as section 12 of each printed copy saw them, in print order. The receipt's values belong
// there: sections 8 to 11 of a first copy still show the previous contract's.
inline std::vector<TParametros> Recibos(const THostRoteirizado& Host) { return Host.ParametrosNaSecao(12); }

// The one receipt these rows print (one contract, one copy), as section 12 saw it; a test failure when there is not
// exactly one.
inline TParametros ReciboUnico(THostRoteirizado& Host, const std::vector<TLinhaEvento>& Linhas)
{
    Host.DefinirLinhas(Linhas);
    Imprimir(Host);
    const auto Impressos = Recibos(Host);
    EXPECT_EQ(Impressos.size(), 1u);
    return Impressos.empty() ? TParametros{} : Impressos.front();
}

// The text of one parameter, or "<ausente>" when it was never set.
inline std::string Valor(const TParametros& Parametros, const std::string& Nome)
{
    const auto Item = Parametros.find(Nome);
    return Item == Parametros.end() ? "<ausente>" : Item->second;
}

// The message of the failure a print request must end in; a request that ends normally is a test failure.
inline std::string FalhaDaImpressao(THostRoteirizado& Host)
{
    try {
        Imprimir(Host);
    } catch (const Exception& Falha) {
        return Falha.Message();
    }
    ADD_FAILURE() << "a execução devia falhar";
    return {};
}

// The main query of those rows with one column replaced by a column of another kind holding the given values,
// one per row (for texts a numeric column cannot hold, and for nulls).
inline std::unique_ptr<TDataSetMemoria> SubstituirColuna(const std::vector<TLinhaEvento>& Linhas,
                                                         const std::string& Coluna, TTipoCampo Tipo,
                                                         const std::vector<Variant>& Valores)
{
    const std::unique_ptr<TDataSetMemoria> Originais = DadosPrincipais(Linhas);
    std::vector<TColuna> Colunas = Originais->Colunas();
    const int Indice = Originais->IndiceCampo(Coluna);
    Colunas.at(static_cast<std::size_t>(Indice)).Tipo = Tipo;
    std::vector<TDataSetMemoria::TLinha> Novas;
    Originais->First();
    for (std::size_t Linha = 0; Linha < Linhas.size(); ++Linha, Originais->Next()) {
        TDataSetMemoria::TLinha Registro;
        for (int I = 0; I < Originais->FieldCount(); ++I) {
            Registro.push_back(I == Indice ? Valores.at(Linha) : Originais->ValorCampo(I));
        }
        Novas.push_back(std::move(Registro));
    }
    return std::make_unique<TDataSetMemoria>(std::move(Colunas), std::move(Novas));
}

using ::TFormatoNumerosTemporario;

}  // namespace apoio
