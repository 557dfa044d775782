// The folder writer's closing of a run that stops: a contract whose copies were all printed is kept, one cut
// short is dropped and named, and the manifest says how the run ended.
#include "refhost/escrita/EscritorPasta.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "refhost/escrita/EscritorJsonl.h"
#include "tests/suporte/LinhasDoTexto.h"
#include "tests/suporte/TDataSetMemoria.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class PastaDoTeste {
public:
    PastaDoTeste()
    {
        std::string Modelo = (fs::path(::testing::TempDir()) / "escritor_pasta_XXXXXX").string();
        FCaminho = mkdtemp(Modelo.data()) != nullptr ? Modelo : std::string();
    }
    ~PastaDoTeste() { fs::remove_all(FCaminho); }
    PastaDoTeste(const PastaDoTeste&) = delete;
    PastaDoTeste& operator=(const PastaDoTeste&) = delete;
    const std::string& Caminho() const { return FCaminho; }

private:
    std::string FCaminho;
};

std::vector<std::string> Nomes(const std::string& Pasta)
{
    std::vector<std::string> Lista;
    for (const auto& Entrada : fs::directory_iterator(Pasta)) {
        Lista.push_back(Entrada.path().filename().string());
    }
    std::sort(Lista.begin(), Lista.end());
    return Lista;
}

// Two contracts of one row each, printed with two copies each; the run stops after CopiasDoSegundo whole copies of
// the second, and, when Cortada, in the middle of the next.
void ImprimirEParar(TEscritorPasta& Escritor, int CopiasDoSegundo, bool Cortada)
{
    TDataSetMemoria Dados({{"CodigoEmpresa", TTipoCampo::Inteiro}, {"CodigoFuncContr", TTipoCampo::Inteiro}},
                          {{Variant(1), Variant(10)}, {Variant(1), Variant(11)}});
    const TValoresParametros Parametros(TValoresParametros::TOrdenados{{"pCopias", "2"}});
    for (int Copia = 0; Copia < 2; ++Copia) {
        Escritor.Secao(12, 1, Dados, Parametros);
        Escritor.FimPagina();
    }
    Dados.Next();
    for (int Copia = 0; Copia < CopiasDoSegundo; ++Copia) {
        Escritor.Secao(12, 2, Dados, Parametros);
        Escritor.FimPagina();
    }
    if (Cortada) {
        Escritor.Secao(12, 2, Dados, Parametros);
    }
}

std::string Ler(const std::string& Caminho)
{
    std::ifstream Arquivo(Caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(Arquivo), std::istreambuf_iterator<char>()};
}

std::unique_ptr<TEscritorPasta> NovoEscritor(const std::string& Pasta)
{
    return std::make_unique<TEscritorPasta>(Pasta, "jsonl", [](std::ostream& Saida, const std::string& Destino) {
        return std::make_unique<TEscritorJsonl>(Saida, Destino);
    });
}

TEST(EscritorPasta, FalhaNoMeioDeUmReciboODescartaENomeiaEMantemOAnterior)
{
    const PastaDoTeste Pasta;
    auto Escritor = NovoEscritor(Pasta.Caminho());
    ImprimirEParar(*Escritor, 1, true);  // the second contract's second copy was being printed
    Escritor->Falhou("disco cheio", TResumoImpressao());

    EXPECT_EQ(Nomes(Pasta.Caminho()), (std::vector<std::string>{"1_10_sem-nome.jsonl", "recibos.jsonl"}));
    EXPECT_THAT(Escritor->TextoInterrupcao(), HasSubstr("'1_11_sem-nome.jsonl', interrompido, não foi gravado"));
    const auto Manifesto = Linhas(Ler(Pasta.Caminho() + "/recibos.jsonl"));
    ASSERT_EQ(Manifesto.size(), 2u);
    EXPECT_EQ(Manifesto[1], R"({"situacao":"falhou","mensagem":"disco cheio","arquivos":1})");
}

TEST(EscritorPasta, CanceladoComTodasAsViasImpressasMantemOUltimoRecibo)
{
    const PastaDoTeste Pasta;
    auto Escritor = NovoEscritor(Pasta.Caminho());
    ImprimirEParar(*Escritor, 2, false);
    Escritor->Cancelado(TResumoImpressao());
    EXPECT_EQ(Nomes(Pasta.Caminho()),
              (std::vector<std::string>{"1_10_sem-nome.jsonl", "1_11_sem-nome.jsonl", "recibos.jsonl"}));
    EXPECT_THAT(Escritor->TextoInterrupcao(), ::testing::Not(HasSubstr("interrompido")));
}

// A message of nrwhost's own sent before the first contract opens that contract's file as nrwhost's; one of the
// plug-in's between two contracts opens the next one's as the plug-in's.
TEST(EscritorPasta, CadaMensagemChegaAoArquivoDoContratoComSuaOrigem)
{
    const PastaDoTeste Pasta;
    auto Escritor = NovoEscritor(Pasta.Caminho());
    TDataSetMemoria Dados({{"CodigoEmpresa", TTipoCampo::Inteiro}, {"CodigoFuncContr", TTipoCampo::Inteiro}},
                          {{Variant(1), Variant(10)}, {Variant(1), Variant(11)}});
    const TValoresParametros Parametros(TValoresParametros::TOrdenados{{"pCopias", "1"}});
    Escritor->MensagemHost(1, "do nrwhost");
    Escritor->Secao(12, 1, Dados, Parametros);
    Escritor->FimPagina();
    Dados.Next();
    Escritor->Mensagem(1, "do módulo");
    Escritor->Secao(12, 2, Dados, Parametros);
    Escritor->FimPagina();
    Escritor->Concluido(TResumoImpressao());

    const auto Primeiro = Linhas(Ler(Pasta.Caminho() + "/1_10_sem-nome.jsonl"));
    ASSERT_FALSE(Primeiro.empty());
    EXPECT_EQ(Primeiro.front(), R"({"evento":"mensagem_host","tipo":1,"texto":"do nrwhost"})");
    const auto Segundo = Linhas(Ler(Pasta.Caminho() + "/1_11_sem-nome.jsonl"));
    ASSERT_FALSE(Segundo.empty());
    EXPECT_EQ(Segundo.front(), R"({"evento":"mensagem","tipo":1,"texto":"do módulo"})");
    EXPECT_EQ(Segundo.back(), R"({"evento":"concluido","recibos":1,"copias":1,"avisos":1})");
}

}  // namespace
