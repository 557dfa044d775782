// Every format of the table closes a run once: whatever the host calls after the first closing (a second closing,
// another way of ending) adds nothing to what was written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Apoio.h"
#include "refhost/escrita/Formatos.h"
#include "refhost/leiaute/Formulario.h"
#include "refhost/leiaute/Modelo.h"

namespace {

std::vector<std::string> NomesDosFormatos()
{
    std::vector<std::string> Nomes;
    for (const TFormato& Formato : Formatos()) {
        Nomes.emplace_back(Formato.Nome);
    }
    return Nomes;
}

class Encerramento : public ::testing::TestWithParam<std::string> {
protected:
    TModelo Modelo = TModelo::DeTexto("[secao 8]\nRECIBO {c:NomeEmpregado}\n", "m");
    TFormulario Formulario =
        TFormulario::DeTexto("[secao 8]\ncaixa 10 10 120 9 | 02 | Nome | {c:NomeEmpregado}\n", "f");
    TDataSetMemoria DataSet = DataSetDoisEmpregados();
    std::ostringstream Saida;
};

TEST_P(Encerramento, SoOPrimeiroFechamentoEscreve)
{
    const std::unique_ptr<TEscritor> Escritor = CriarEscritor(GetParam(), Modelo, Formulario, Saida);
    ASSERT_NE(Escritor, nullptr);
    TRoteiro Roteiro(*Escritor, DataSet);
    Roteiro.Copia("", "1,00");
    Roteiro.Mensagem(1, "um aviso");
    Escritor->Falhou("a conexão caiu", Roteiro.Resumo);
    const std::string Fechado = Saida.str();
    // The PDF keeps its texts compressed; its own tests read them back.
    if (GetParam() != "nenhum" && GetParam() != "pdf") {
        EXPECT_NE(Fechado.find("a conexão caiu"), std::string::npos) << Fechado;
    }

    Escritor->Concluido(Roteiro.Resumo);
    Escritor->Cancelado(Roteiro.Resumo);
    Escritor->Falhou("outra falha", Roteiro.Resumo);
    EXPECT_EQ(Saida.str(), Fechado);
}

INSTANTIATE_TEST_SUITE_P(Formatos, Encerramento, ::testing::ValuesIn(NomesDosFormatos()),
                         [](const auto& Info) { return Info.param; });

}  // namespace
