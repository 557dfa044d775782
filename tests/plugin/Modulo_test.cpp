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
#include "tests/suporte/HostRoteirizado.h"
#include "tests/suporte/TextoEndereco.h"

namespace {

using TImprimir = void (*)(TObject*);
using TClassDll = const TnrwBaseDllClass* (*)();

// The NRW_MODULO variable selects the module. The fallback has no slash, so dlopen looks for it in
// the loader's search path, while nm below opens it relative to the current directory.
std::string CaminhoModulo()
{
    const char* Caminho = std::getenv("NRW_MODULO");
    return Caminho != nullptr ? Caminho : "zefoORReciboRescisao.so";
}

// Loads the module anew for each test and hands the two looked-up functions to the test bodies.
// The function pointers are valid only between SetUp and TearDown, because the code they point to
// belongs to the loaded module.
class ModuloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves the undefined symbols at load time, so a missing one shows up here
        // through dlerror and not in the middle of a print. RTLD_LOCAL keeps the module's names
        // from serving libraries loaded later.
        FModulo = dlopen(CaminhoModulo().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(FModulo, nullptr) << dlerror();
        // dlsym matches the exact symbol name, so both functions must be exported with unmangled
        // names. It returns an untyped pointer, and nothing checks that the signatures above agree
        // with the module's.
        Imprimir = reinterpret_cast<TImprimir>(dlsym(FModulo, "Imprimir"));
        ClassDll = reinterpret_cast<TClassDll>(dlsym(FModulo, "ClassDll"));
        ASSERT_NE(Imprimir, nullptr);
        ASSERT_NE(ClassDll, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT in SetUp has failed, so the handle may still be null
        // here.
        if (FModulo != nullptr) {
            dlclose(FModulo);
        }
    }

    // Runs Imprimir and turns its outcome into text, so that success and failure are compared the
    // same way. Only Exception is caught; anything else goes on to the test framework and fails
    // the test.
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
    // A second call must return the same object, not a new one, so callers can compare the
    // pointer.
    EXPECT_EQ(ClassDll(), Classe);
}

TEST_F(ModuloTest, ImprimirRecusaNuloEObjetoQueNaoERelatorio)
{
    EXPECT_EQ(MensagemDe(nullptr), "Erro: Endereço: 00000000 nao é de relatório.");
    // A TObject of another class: it passes the parameter's type, so the refusal has to come from
    // a check at run time. The message carries the object's own address, which is why the expected
    // text is built here.
    TWinControl Janela;
    EXPECT_EQ(MensagemDe(&Janela), "Erro: Endereço: " + TextoEndereco(&Janela) + " nao é de relatório.");
}

TEST_F(ModuloTest, ImprimirComRelatorioConstroiOReciboELimpaPComLote)
{
    THostRoteirizado Host;
    TnpqParamItem& ComLote = Host.AdicionarItemParametro("pComLote");
    EXPECT_EQ(MensagemDe(Host.Relatorio()), "(nenhuma falha)");
    // Printing leaves the item both unchecked and disabled; the scripted run below shows the
    // ParamUnCheck call near its start.
    EXPECT_FALSE(ComLote.Marcado);
    EXPECT_FALSE(ComLote.Habilitado);
}

// A two-contract print request through the loaded module: the exact calls the host receives, in order.
TEST_F(ModuloTest, DoisContratosDaoASequenciaExataDeChamadas)
{
    THostRoteirizado Host;
    TLinhaEvento A;
    A.CodigoFuncContr = 10;
    A.CampoRescisao = 30;
    A.ValorEvento = 1500.5;
    TLinhaEvento SemCampo = A;  // warned: type 2 without a receipt field
    SemCampo.TipoEvento = 2;
    SemCampo.CampoRescisao = 0;
    SemCampo.CodigoEvento = 150;
    SemCampo.ValorEvento = 10;
    TLinhaEvento B;
    B.CodigoFuncContr = 20;
    B.CodigoSaque = 0;
    B.CampoRescisao = 40;
    B.ValorEvento = 80;
    B.ReferEvento = 8;
    // Rows of one contract must stand together, because the change of CodigoFuncContr from 10 to
    // 20 at the third row is what ends the first receipt and starts the second.
    Host.DefinirLinhas({A, SemCampo, B});
    // Set for contract 10 only. Contract 20 must then get an empty pNomeMae and an empty
    // pPercValor, which shows that nothing is carried over from the first receipt.
    Host.DefinirNomeMae(1, 10, "Maria da Silva");
    Host.DefinirPensao(1, 10, 20.0);
    Host.AdicionarItemParametro("pComLote");
    Host.DefinirParametro("pDescricao42", "Prêmio");

    EXPECT_EQ(MensagemDe(Host.Relatorio()), "(nenhuma falha)");

    // Read it as a setup, two receipts and a close. Three rows give progress 1 to 3 of 3, and the
    // warning for event 150 falls between steps 1 and 2. Each contract refills its header
    // parameters and then prints sections 8 to 13. The dependants' query is opened with
    // ExecutarSQL for contract 10, only refreshed with new parameters for contract 20, and
    // destroyed once at the end.
    const std::vector<std::string> Esperado = {
        R"(GetParams())",
        R"(ParamUnCheck(pComLote))",
        R"(MsgConfigurar(Mensagem))",
        R"(GetQueries(0))",
        R"(GetDataQuery())",
        R"(GetParams())",
        R"(GetValues(pCopias))",
        R"(GetParams())",
        R"(GetValues(pDescricao42))",
        R"(GetParams())",
        R"(GetValues(pDescricao43))",
        R"(GetParams())",
        R"(GetValues(pDescricao44))",
        R"(GetParams())",
        R"(GetValues(pDescricao45))",
        R"(GetParams())",
        R"(GetValues(pDescricao51))",
        R"(GetParams())",
        R"(GetValues(pDescricao52))",
        R"(GetParams())",
        R"(GetValues(pDescricao53))",
        R"(ExecutarSQL(Dependente02,pCodigoEmpresa:ftInteger:in=1;pCodigoFuncContr:ftInteger:in=10;pParentesco:ftString:in=03;pSexo:ftSmallint:in=2,true,true,-1,,nil,true))",
        R"(GetParams())",
        R"(SetValues(pNomeMae=Maria da Silva))",
        R"(GetParams())",
        R"(SetValues(pCodigoSaque=01))",
        R"(CSLShowProgress(1,3))",
        R"(MsgMensagem(1,O Evento 150 não é demonstrado na rescisão. Para demonstrar o evento, configure o Campo Rescisão no cadastro de Eventos.))",
        R"(CSLShowProgress(2,3))",
        R"(RepPrintSection(8))",
        R"(RepPrintSection(9))",
        R"(RepPrintSection(10))",
        R"(GetParams())",
        R"(PegarValorCampo(PensaoJud|sum(PercValor) PercValor| CodigoEmpresa = 1 and CodigoFuncContr = 10 and  TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1'))",
        R"(SetValues(pPercValor=20,0000))",
        R"(RepPrintSection(11))",
        R"(GetParams())",
        R"(GetValues(pListarZerados))",
        R"(SetValues(C*)x56)",
        R"(RepPrintSection(12))",
        R"(RepPrintSection(13))",
        R"(SetCSLIsPageEnd(true))",
        R"(RefreshSQL(pCodigoEmpresa:ftInteger:in=1;pCodigoFuncContr:ftInteger:in=20;pParentesco:ftString:in=03;pSexo:ftSmallint:in=2,true))",
        R"(GetParams())",
        R"(SetValues(pNomeMae=))",
        R"(GetParams())",
        R"(SetValues(pCodigoSaque=NÃO))",
        R"(CSLShowProgress(3,3))",
        R"(RepPrintSection(8))",
        R"(RepPrintSection(9))",
        R"(RepPrintSection(10))",
        R"(GetParams())",
        R"(PegarValorCampo(PensaoJud|sum(PercValor) PercValor| CodigoEmpresa = 1 and CodigoFuncContr = 20 and  TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1'))",
        R"(SetValues(pPercValor=))",
        R"(RepPrintSection(11))",
        R"(GetParams())",
        R"(GetValues(pListarZerados))",
        R"(SetValues(C*)x56)",
        R"(RepPrintSection(12))",
        R"(RepPrintSection(13))",
        R"(SetCSLIsPageEnd(true))",
        R"(DestruirSQL())"};
    // Compares the whole list, so an added, dropped or reordered host call fails even if the
    // printed values stay right.
    EXPECT_EQ(Host.Roteiro(), Esperado);

    // The parameters as they stood when section 12 was printed, one entry per contract; by the end
    // of the run the second receipt has overwritten the first one's values.
    const auto Secoes12 = Host.ParametrosNaSecao(12);
    ASSERT_EQ(Secoes12.size(), 2U);
    EXPECT_EQ(Secoes12[0].at("C2"), "M1500,5");
    EXPECT_EQ(Secoes12[0].at("C19"), "Prêmio");
    EXPECT_EQ(Secoes12[0].at("pNomeMae"), "Maria da Silva");
    // C2 held 1500,5 in the first receipt and must be blanked here. Contract 20 has only field 40,
    // whose reference 8 goes to C16 with an H and whose amount 80 goes to C17 with an M.
    EXPECT_EQ(Secoes12[1].at("C2"), " ");
    EXPECT_EQ(Secoes12[1].at("C16"), "H8");
    EXPECT_EQ(Secoes12[1].at("C17"), "M80");
    EXPECT_EQ(Secoes12[1].at("C19"), "Prêmio");
    EXPECT_EQ(Secoes12[1].at("pCodigoSaque"), "NÃO");
    // Each receipt prints standing on its contract's last row.
    EXPECT_EQ(Host.Secoes().front().Linha, 2);
    EXPECT_EQ(Host.Secoes().back().Linha, 3);
    EXPECT_EQ(Host.DataSetsAbertos(), 0);
}

// Only the two exports of our own leave the module.
TEST(ExportacoesTest, OModuloExportaSoImprimirEClassDll)
{
    // Lists the dynamic symbols that the module itself defines; the quotes keep a path with blanks
    // in one piece.
    const std::string Comando = "nm -D --defined-only '" + CaminhoModulo() + "'";
    // pclose is the deleter, so the pipe is closed on each way out, including a failed ASSERT;
    // unique_ptr does not call it for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> Saida(popen(Comando.c_str(), "r"), pclose);
    ASSERT_NE(Saida, nullptr);
    std::set<std::string> Funcoes;
    std::array<char, 512> Linha{};
    while (fgets(Linha.data(), static_cast<int>(Linha.size()), Saida.get()) != nullptr) {
        std::istringstream Campos(Linha.data());
        std::string Endereco, Tipo, Nome;
        Campos >> Endereco >> Tipo >> Nome;
        // T marks ordinary functions, W weak symbols and i indirect functions. Other kinds, such
        // as data objects, are left out of the comparison.
        if (Tipo == "T" || Tipo == "W" || Tipo == "i") {
            Funcoes.insert(Nome);
        }
    }
    // Equality of sets catches both an extra export and a missing one. If nm yields no output, the
    // set is empty and the test fails too.
    EXPECT_EQ(Funcoes, (std::set<std::string>{"ClassDll", "Imprimir"}));
}

}  // namespace
