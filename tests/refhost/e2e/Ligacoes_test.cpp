// Symbolic links followed as the output and the files a run reads are told apart: each link by its text, from its
// own folder, to a name that does not exist yet, no further than the system goes, and never through an open file's
// link in /proc.
#include "refhost/arquivos/IdentidadeArquivos.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Ligacoes : public ::testing::Test {
protected:
    Ligacoes()
    {
        std::string Modelo = (fs::temp_directory_path() / "nrw-ligacoes-XXXXXX").string();
        if (mkdtemp(Modelo.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp";
        }
        FPasta = Modelo;
        std::ofstream(Caminho("alvo")) << "x";
        fs::create_directory(Caminho("links"));
    }
    ~Ligacoes() override
    {
        std::error_code Erro;
        fs::remove_all(FPasta, Erro);
    }
    Ligacoes(const Ligacoes&) = delete;
    Ligacoes& operator=(const Ligacoes&) = delete;

    std::string Caminho(const std::string& Nome) const { return FPasta + "/" + Nome; }
    void Ligar(const std::string& Texto, const std::string& Nome) const { fs::create_symlink(Texto, Caminho(Nome)); }

private:
    std::string FPasta;
};

TEST_F(Ligacoes, CadaLigacaoPeloSeuTextoAPartirDaSuaPasta)
{
    Ligar("../alvo", "links/atual");
    Ligar("links/atual", "ultimo");
    const TFimDasLigacoes Fim = SeguirLigacoes(Caminho("ultimo"));
    EXPECT_EQ(Fim.Caminho, Caminho("links/../alvo"));
    EXPECT_TRUE(Fim.Concluido);
    EXPECT_FALSE(Fim.PorDescritor);
    EXPECT_TRUE(MesmoArquivo(IdentificarArquivo(Caminho("ultimo")), IdentificarArquivo(Caminho("alvo"))));
}

TEST_F(Ligacoes, UmArquivoOuUmNomeNovoSaoOFim)
{
    EXPECT_EQ(SeguirLigacoes(Caminho("alvo")).Caminho, Caminho("alvo"));
    EXPECT_TRUE(SeguirLigacoes(Caminho("nada")).Concluido);
    // A link to a file not made yet leads to where it would be made: the same file as that name, before it exists.
    Ligar("novo.db-wal", "pendente");
    const TFimDasLigacoes Fim = SeguirLigacoes(Caminho("pendente"));
    EXPECT_EQ(Fim.Caminho, Caminho("novo.db-wal"));
    EXPECT_TRUE(Fim.Concluido);
    const TIdentidadeArquivo Pendente = IdentificarArquivo(Caminho("pendente"));
    EXPECT_TRUE(Pendente.Conhecida);
    EXPECT_FALSE(Pendente.Existe);
    EXPECT_TRUE(MesmoArquivo(Pendente, IdentificarArquivo(Caminho("novo.db-wal"))));
    EXPECT_FALSE(MesmoArquivo(Pendente, IdentificarArquivo(Caminho("alvo"))));
}

TEST_F(Ligacoes, UmLacoParaComoOSistemaPara)
{
    Ligar("b", "a");
    Ligar("a", "b");
    EXPECT_FALSE(SeguirLigacoes(Caminho("a")).Concluido);
    EXPECT_FALSE(IdentificarArquivo(Caminho("a")).Conhecida);
    // Forty links are followed, as the system follows them; the forty-first is too many.
    for (int I = 1; I <= 41; ++I) {
        Ligar("c" + std::to_string(I), "c" + std::to_string(I - 1));
    }
    EXPECT_FALSE(SeguirLigacoes(Caminho("c0")).Concluido);
    EXPECT_TRUE(SeguirLigacoes(Caminho("c1")).Concluido);
    EXPECT_EQ(SeguirLigacoes(Caminho("c1")).Caminho, Caminho("c41"));
}

TEST_F(Ligacoes, ALigacaoDeUmDescritorAbertoNaoESeguida)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is declared so
    const int Descritor = open(Caminho("alvo").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Descritor, 0);
    Ligar("/proc/self/fd/" + std::to_string(Descritor), "saida");
    const TFimDasLigacoes Fim = SeguirLigacoes(Caminho("saida"));
    close(Descritor);
    EXPECT_EQ(Fim.Caminho, "/proc/self/fd/" + std::to_string(Descritor));
    EXPECT_TRUE(Fim.PorDescritor);
}

}  // namespace
