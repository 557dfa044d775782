// What the scripted host itself must see for the receipt's tests to hold: which parameter list each run of
// "Dependente02" was given, whether the last one was freed before the data set came back, and that it answers only
// the pension condition exactly as the receipt writes it.
#include "tests/suporte/HostRoteirizado.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<TParams> Lista(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr)
{
    auto Params = std::make_unique<TParams>();
    Params->CreateParam(ftInteger, "pCodigoEmpresa", ptInput).AsInteger(CodigoEmpresa);
    Params->CreateParam(ftInteger, "pCodigoFuncContr", ptInput).AsInteger(CodigoFuncContr);
    return Params;
}

const TChamada& Ultima(const THostRoteirizado& Host) { return Host.Chamadas().back(); }

// A list is freed by its destructor in nhost, which on Windows frees with the DLL's own operator delete: there the
// test program cannot see it.
bool LiberacoesVisiveis()
{
#if defined(_WIN32)
    return false;
#else
    return true;
#endif
}

TEST(HostRoteirizado, NumeraCadaListaDeParametrosPelaOrdemEmQueAViu)
{
    THostRoteirizado Host;
    const auto Primeira = Lista(1, 10);
    TDataSet* Dependente = ExecutarSQL("Dependente02", Primeira.get(), true, true, -1, "", nullptr, true);
    EXPECT_EQ(Ultima(Host).Lista, 1);
    RefreshSQL(Dependente, Primeira.get(), true);
    EXPECT_EQ(Ultima(Host).Lista, 1);

    const auto Segunda = Lista(1, 20);  // the same values would not make it the same list
    RefreshSQL(Dependente, Segunda.get(), true);
    EXPECT_EQ(Ultima(Host).Lista, 2);
    RefreshSQL(Dependente, Primeira.get(), true);
    EXPECT_EQ(Ultima(Host).Lista, 1);

    DestruirSQL(Dependente);
    EXPECT_EQ(Ultima(Host).Operacao, "DestruirSQL");
    EXPECT_TRUE(Ultima(Host).ListaViva);
}

TEST(HostRoteirizado, VeQueAListaFoiLiberadaAntesDeDestruirSQL)
{
    if (!LiberacoesVisiveis()) {
        GTEST_SKIP() << "as liberações de nhost.dll não passam por este programa";
    }
    THostRoteirizado Host;
    auto Params = Lista(1, 10);
    TDataSet* Dependente = ExecutarSQL("Dependente02", Params.get(), true, true, -1, "", nullptr, true);
    Params.reset();
    DestruirSQL(Dependente);
    EXPECT_FALSE(Ultima(Host).ListaViva);
    EXPECT_EQ(Host.DataSetsAbertos(), 0);
}

TEST(HostRoteirizado, UmaListaNovaNoEnderecoDeUmaLiberadaEOutraLista)
{
    if (!LiberacoesVisiveis()) {
        GTEST_SKIP() << "as liberações de nhost.dll não passam por este programa";
    }
    THostRoteirizado Host;
    auto Params = Lista(1, 10);
    const void* Endereco = Params.get();
    TDataSet* Dependente = ExecutarSQL("Dependente02", Params.get(), true, true, -1, "", nullptr, true);
    Params.reset();
    // Freed and made again until the allocator hands out the same address, as it usually does at once.
    std::unique_ptr<TParams> Nova;
    for (int Tentativa = 0; Tentativa < 100 && Nova.get() != Endereco; ++Tentativa) {
        Nova = std::make_unique<TParams>();
    }
    if (Nova.get() != Endereco) {
        GTEST_SKIP() << "o alocador não devolveu o mesmo endereço";
    }
    RefreshSQL(Dependente, Nova.get(), true);
    EXPECT_EQ(Ultima(Host).Lista, 2);
    DestruirSQL(Dependente);
    EXPECT_TRUE(Ultima(Host).ListaViva);
}

TEST(HostRoteirizado, AtendeSoACondicaoDePensaoEscritaComoOReciboAEscreve)
{
    THostRoteirizado Host;
    Host.DefinirPensao(-7, 1501, Variant(12.5));
    const std::string Resto = " and  TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1'";
    const auto Pensao = [](const std::string& Condicao) {
        return nDMSQLDataSet->PegarValorCampo("PensaoJud", "sum(PercValor) PercValor", Condicao);
    };
    EXPECT_EQ(Pensao(" CodigoEmpresa = -7 and CodigoFuncContr = 1501" + Resto), Variant(12.5));
    EXPECT_TRUE(Pensao(" CodigoEmpresa = 7 and CodigoFuncContr = 1501" + Resto).EhNulo());

    const std::string Recusadas[] = {
        "CodigoEmpresa = -7 and CodigoFuncContr = 1501" + Resto,        // no leading blank
        " CodigoEmpresa = - and CodigoFuncContr = 1501" + Resto,        // a sign without digits
        " CodigoEmpresa =  7 and CodigoFuncContr = 1501" + Resto,       // two blanks before the number
        " CodigoEmpresa = 7 and CodigoFuncContr = " + Resto,            // no contract
        " CodigoEmpresa = 7 and CodigoFuncContr = 15x1" + Resto,        // not a number
        " CodigoEmpresa = 7 and CodigoFuncContr = 1501" + Resto + " ",  // something after it
        " CodigoEmpresa = 7 and CodigoFuncContr = 1501 and TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1'",
    };
    for (const std::string& Condicao : Recusadas) {
        EXPECT_THROW(Pensao(Condicao), Exception) << Condicao;
    }
    EXPECT_THROW(nDMSQLDataSet->PegarValorCampo("PensaoJud", "sum(PercValor)",
                                                " CodigoEmpresa = 7 and "
                                                "CodigoFuncContr = 1501" +
                                                    Resto),
                 Exception);
}

}  // namespace
