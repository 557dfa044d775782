// The built DLL as a Windows host uses it: loaded with LoadLibrary from the host's own folder, its two exports
// found by their plain names and called with the system calling convention.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/Relatorio.h"
#include "platform/Exportacao.h"
#include "platform/Formatacao.h"
#include "tests/suporte/HostRoteirizado.h"

namespace {

using TImprimir = void(NRW_STDCALL*)(TObject*);
using TClassDll = const TnrwBaseDllClass*(NRW_STDCALL*)();

// A host keeps its plug-ins beside its own executable.
std::wstring CaminhoModulo()
{
    std::wstring Caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Tamanho = GetModuleFileNameW(nullptr, Caminho.data(), static_cast<DWORD>(Caminho.size()));
        if (Tamanho < Caminho.size()) {
            Caminho.resize(Tamanho);
            break;
        }
        Caminho.resize(Caminho.size() * 2);
    }
    return Caminho.substr(0, Caminho.find_last_of(L"\\/") + 1) + L"zefoORReciboRescisao.dll";
}

// Calls Imprimir as the host does and measures the stack pointer around the call: the called function must remove
// its own argument, so ESP after the call is what it was before the argument was pushed. ESP is put back either way,
// so a wrong convention fails the test instead of corrupting the caller's frame.
std::intptr_t DesvioDaPilhaEmImprimir(TImprimir Imprimir, TObject* Report)
{
#if defined(__i386__)
    std::uintptr_t Antes = 0;
    std::uintptr_t Depois = 0;
    asm volatile(
        "movl %%esp, %[Antes]\n\t"
        "pushl %[Argumento]\n\t"
        "call *%[Funcao]\n\t"
        "movl %%esp, %[Depois]\n\t"
        "movl %[Antes], %%esp\n\t"
        : [Antes] "=&S"(Antes), [Depois] "=&a"(Depois)
        : [Argumento] "b"(Report), [Funcao] "D"(Imprimir)
        : "ecx", "edx", "memory", "cc");
    return static_cast<std::intptr_t>(Depois - Antes);
#else
#error "the Windows host test is for 32-bit Windows, where the calling convention matters"
#endif
}

class ModuloWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FModulo = LoadLibraryW(CaminhoModulo().c_str());
        ASSERT_NE(FModulo, nullptr) << "LoadLibrary falhou, código " << GetLastError();
        Imprimir = reinterpret_cast<TImprimir>(reinterpret_cast<void*>(GetProcAddress(FModulo, "Imprimir")));
        ClassDll = reinterpret_cast<TClassDll>(reinterpret_cast<void*>(GetProcAddress(FModulo, "ClassDll")));
        ASSERT_NE(Imprimir, nullptr);
        ASSERT_NE(ClassDll, nullptr);
    }
    void TearDown() override
    {
        if (FModulo != nullptr) {
            FreeLibrary(FModulo);
        }
    }

    // The exception raised inside the DLL, caught here in the host.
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
    HMODULE FModulo = nullptr;
};

// Rows A, A, B: two contracts, each with its mother's name, one copy each.
void PrepararDoisContratos(THostRoteirizado& Host)
{
    const auto Linha = [](std::int32_t Contrato, double Valor) {
        TLinhaEvento Evento;
        Evento.CodigoFuncContr = Contrato;
        Evento.ValorEvento = Valor;
        return Evento;
    };
    Host.DefinirLinhas({Linha(7, 100), Linha(7, 50), Linha(8, 20)});
    Host.DefinirNomeMae(1, 7, "Maria da Conceição");
    Host.DefinirNomeMae(1, 8, "Ana Lúcia");
    Host.DefinirParametro("pCopias", "1");
}

TEST_F(ModuloWindowsTest, ClassDllDaAClasseDoReciboComSuaVersao)
{
    const TnrwBaseDllClass* Classe = ClassDll();
    ASSERT_NE(Classe, nullptr);
    EXPECT_EQ(Classe->Versao(), "[versao: 1.0.27.1]");
    EXPECT_EQ(ClassDll(), Classe);
}

TEST_F(ModuloWindowsTest, NuloEObjetoQueNaoERelatorioSaoRecusadosComOEnderecoEmOitoDigitos)
{
    EXPECT_EQ(MensagemDe(nullptr), "Erro: Endereço: 00000000 nao é de relatório.");

    TWinControl Janela;
    const std::string Mensagem = MensagemDe(&Janela);
    const std::string Prefixo = "Erro: Endereço: ";
    const std::string Sufixo = " nao é de relatório.";
    ASSERT_EQ(Mensagem.size(), Prefixo.size() + 8 + Sufixo.size()) << Mensagem;
    EXPECT_EQ(Mensagem.substr(0, Prefixo.size()), Prefixo);
    EXPECT_EQ(Mensagem.substr(Prefixo.size() + 8), Sufixo);
    const std::string Digitos = Mensagem.substr(Prefixo.size(), 8);
    EXPECT_EQ(Digitos.find_first_not_of("0123456789ABCDEF"), std::string::npos) << Digitos;
    EXPECT_EQ(std::stoul(Digitos, nullptr, 16), reinterpret_cast<std::uintptr_t>(&Janela));
}

TEST_F(ModuloWindowsTest, ImprimirRemoveSeuArgumentoDaPilha)
{
    THostRoteirizado Host;
    PrepararDoisContratos(Host);
    EXPECT_EQ(DesvioDaPilhaEmImprimir(Imprimir, Host.Relatorio()), 0);
    EXPECT_EQ(Host.Contar("SetCSLIsPageEnd"), 2);
}

TEST_F(ModuloWindowsTest, DoisContratosImprimemDoisRecibosNaOrdemDoHost)
{
    THostRoteirizado Host;
    PrepararDoisContratos(Host);
    ASSERT_EQ(MensagemDe(Host.Relatorio()), "(nenhuma falha)");

    const std::vector<std::string> Recibo = {"RepPrintSection(8)",   "RepPrintSection(9)",  "RepPrintSection(10)",
                                             "RepPrintSection(11)",  "RepPrintSection(12)", "RepPrintSection(13)",
                                             "SetCSLIsPageEnd(true)"};
    std::vector<std::string> Esperada = {"CSLShowProgress(1,3)", "CSLShowProgress(2,3)"};
    Esperada.insert(Esperada.end(), Recibo.begin(), Recibo.end());
    Esperada.push_back("CSLShowProgress(3,3)");
    Esperada.insert(Esperada.end(), Recibo.begin(), Recibo.end());
    Esperada.push_back("DestruirSQL()");
    EXPECT_EQ(Host.Sequencia({"CSLShowProgress", "RepPrintSection", "SetCSLIsPageEnd", "DestruirSQL"}), Esperada);

    // Each receipt prints on its contract's last row, with that contract's own header values.
    const std::vector<TSecaoImpressa>& Secoes = Host.Secoes();
    ASSERT_EQ(Secoes.size(), 12u);
    for (std::size_t I = 0; I < Secoes.size(); ++I) {
        const bool Primeiro = I < 6;
        EXPECT_EQ(Secoes[I].Linha, Primeiro ? 2 : 3) << "seção " << Secoes[I].Secao;
        EXPECT_EQ(Secoes[I].Parametros.at("pNomeMae"), Primeiro ? "Maria da Conceição" : "Ana Lúcia");
    }
    EXPECT_EQ(Host.DataSetsAbertos(), 0);
}

// A failure of the host inside the run crosses the DLL twice, into it and back out of Imprimir, with its own message,
// after the run has given back what it opened.
TEST_F(ModuloWindowsTest, FalhaDoHostAtravessaODllComSuaMensagem)
{
    int Chamada = 0;
    {
        THostRoteirizado Ensaio;
        PrepararDoisContratos(Ensaio);
        ASSERT_EQ(MensagemDe(Ensaio.Relatorio()), "(nenhuma falha)");
        const std::vector<TChamada>& Chamadas = Ensaio.Chamadas();
        for (std::size_t I = 0; I < Chamadas.size() && Chamada == 0; ++I) {
            if (Chamadas[I].Operacao == "RepPrintSection") {
                Chamada = static_cast<int>(I) + 1;
            }
        }
        ASSERT_NE(Chamada, 0);
    }

    THostRoteirizado Host;
    PrepararDoisContratos(Host);
    Host.FalharNaChamada(Chamada);
    EXPECT_EQ(MensagemDe(Host.Relatorio()), THostRoteirizado::MensagemFalha(Chamada, "RepPrintSection"));
    EXPECT_EQ(Host.Contar("SetCSLIsPageEnd"), 0);
    EXPECT_EQ(Host.DataSetsAbertos(), 0);
}

}  // namespace
