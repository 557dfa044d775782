// The built module as a host uses it: loaded with dlopen, its two exports looked up by name.
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "host/Relatorio.h"
#include "platform/Formatacao.h"
#include "tests/suporte/HostRoteirizado.h"

namespace {

using TImprimir = void (*)(TObject*);
using TClassDll = const TnrwBaseDllClass* (*)();

std::string CaminhoModulo()
{
    const char* Caminho = std::getenv("NRW_MODULO");
    return Caminho != nullptr ? Caminho : "zefoORReciboRescisao.so";
}

class ModuloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FModulo = dlopen(CaminhoModulo().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(FModulo, nullptr) << dlerror();
        Imprimir = reinterpret_cast<TImprimir>(dlsym(FModulo, "Imprimir"));
        ClassDll = reinterpret_cast<TClassDll>(dlsym(FModulo, "ClassDll"));
        ASSERT_NE(Imprimir, nullptr);
        ASSERT_NE(ClassDll, nullptr);
    }
    void TearDown() override
    {
        if (FModulo != nullptr) {
            dlclose(FModulo);
        }
    }

    std::string MensagemDe(TObject* Report)
    {
        try {
            Imprimir(Report);
        } catch (const Exception& Falha) {
            return Falha.Message();
        }
        return "(nenhuma falha)";
    }

    TImprimir Imprimir = nullptr;
    TClassDll ClassDll = nullptr;

private:
    void* FModulo = nullptr;
};

TEST_F(ModuloTest, ClassDllDaAClasseDoReciboComSuaVersao)
{
    const TnrwBaseDllClass* Classe = ClassDll();
    ASSERT_NE(Classe, nullptr);
    EXPECT_EQ(Classe->Versao(), "[versao: 1.0.27.1]");
    EXPECT_EQ(ClassDll(), Classe);
}

TEST_F(ModuloTest, ImprimirRecusaNuloEObjetoQueNaoERelatorio)
{
    EXPECT_EQ(MensagemDe(nullptr), "Erro: Endereço: 00000000 nao é de relatório.");
    TWinControl Janela;
    EXPECT_EQ(MensagemDe(&Janela),
              "Erro: Endereço: " + IntToHex(reinterpret_cast<std::uintptr_t>(&Janela), 8) + " nao é de relatório.");
}

TEST_F(ModuloTest, ImprimirComRelatorioConstroiOReciboELimpaPComLote)
{
    THostRoteirizado Host;
    TnpqParamItem& ComLote = Host.AdicionarItemParametro("pComLote");
    EXPECT_EQ(MensagemDe(Host.Relatorio()), "(nenhuma falha)");
    EXPECT_FALSE(ComLote.Marcado);
    EXPECT_FALSE(ComLote.Habilitado);
}

// Only the two exports of our own leave the module.
TEST(ExportacoesTest, OModuloExportaSoImprimirEClassDll)
{
    const std::string Comando = "nm -D --defined-only '" + CaminhoModulo() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> Saida(popen(Comando.c_str(), "r"), pclose);
    ASSERT_NE(Saida, nullptr);
    std::set<std::string> Funcoes;
    std::array<char, 512> Linha{};
    while (fgets(Linha.data(), static_cast<int>(Linha.size()), Saida.get()) != nullptr) {
        std::istringstream Campos(Linha.data());
        std::string Endereco, Tipo, Nome;
        Campos >> Endereco >> Tipo >> Nome;
        if (Tipo == "T" || Tipo == "W" || Tipo == "i") {
            Funcoes.insert(Nome);
        }
    }
    EXPECT_EQ(Funcoes, (std::set<std::string>{"ClassDll", "Imprimir"}));
}

}  // namespace
