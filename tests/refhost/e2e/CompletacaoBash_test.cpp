// nrwhost's bash completion as a user at a shell gets it: the script the build wrote from the table of options,
// run in bash with the bash-completion package's functions, for a command line typed so far.
#include "refhost/CompletacaoBash.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "refhost/LinhaComando.h"
#include "tests/suporte/ArquivosDeTeste.h"
#include "tests/suporte/LinhasDoTexto.h"
#include "tests/suporte/MensagemDe.h"
#include "tests/suporte/Processo.h"

namespace {

constexpr const char* FuncoesBashCompletion = "/usr/share/bash-completion/bash_completion";

using TPalavras = std::vector<std::string>;

// A folder for the files a completion offers, removed when the test ends.
class CompletacaoBash : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(FuncoesBashCompletion))
            << FuncoesBashCompletion << " falta: scripts/instalar-dependencias.sh instala bash-completion";
        std::string Modelo = (std::filesystem::path(::testing::TempDir()) / "completacao_XXXXXX").string();
        ASSERT_NE(mkdtemp(Modelo.data()), nullptr);
        Pasta = Modelo;
    }
    void TearDown() override { std::filesystem::remove_all(Pasta); }

    // What the completion offers for the words after "nrwhost", the last being the one being typed; sorted, as
    // bash shows them. SemEspaco tells whether it asked bash to put no blank after what it completed (compopt only
    // works inside a real completion, so the test's stand-in records what was asked).
    TPalavras Completar(const TPalavras& Palavras)
    {
        const std::string Opcoes = Pasta + "/compopt";
        std::filesystem::remove(Opcoes);
        TProcesso Processo;
        Processo.Argumentos = {"/bin/bash",
                               "-c",
                               "source \"$1\" && source \"$2\" || exit 1\n"
                               "pedidos=$3; compopt() { printf '%s\\n' \"$*\" >>\"$pedidos\"; }\n"
                               "shift 3\n"
                               "COMP_WORDS=(nrwhost \"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                               "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}\n"
                               "_nrwhost\n"
                               "((${#COMPREPLY[@]} == 0)) || printf '%s\\n' \"${COMPREPLY[@]}\"",
                               "bash",
                               FuncoesBashCompletion,
                               NRW_COMPLETAR,
                               Opcoes};
        Processo.Argumentos.insert(Processo.Argumentos.end(), Palavras.begin(), Palavras.end());
        Processo.Stdout.Arquivo = Pasta + "/oferecidas";
        Processo.Stderr.Arquivo = Pasta + "/erros";
        const int Saida = AguardarFim(Lancar(Processo));
        const std::string Erros = LerArquivo(Processo.Stderr.Arquivo);
        if (Saida != 0 || !Erros.empty()) {
            throw std::runtime_error("bash saiu com " + std::to_string(Saida) + ": " + Erros);
        }
        const TPalavras Pedidos = Linhas(LerArquivo(Opcoes));
        SemEspaco = std::find(Pedidos.begin(), Pedidos.end(), "-o nospace") != Pedidos.end();
        TPalavras Oferecidas = Linhas(LerArquivo(Processo.Stdout.Arquivo));
        std::sort(Oferecidas.begin(), Oferecidas.end());
        return Oferecidas;
    }

    static TPalavras Ordenadas(TPalavras Palavras)
    {
        std::sort(Palavras.begin(), Palavras.end());
        return Palavras;
    }

    std::string Pasta;
    bool SemEspaco = false;
};

TEST_F(CompletacaoBash, ValoresDeUmaOpcaoSaoOsQueElaAceita)
{
    EXPECT_EQ(Completar({"--formato", ""}), Ordenadas({"html", "jsonl", "nenhum", "pdf", "texto"}));
    EXPECT_FALSE(SemEspaco);
    EXPECT_EQ(Completar({"--formato", "h"}), TPalavras{"html"});
    EXPECT_EQ(Completar({"--formato=j"}), TPalavras{"jsonl"});
    EXPECT_EQ(Completar({"--decimal", ""}), Ordenadas({",", "."}));
    EXPECT_EQ(Completar({"--param", "pDescricao4"}),
              Ordenadas({"pDescricao42=", "pDescricao43=", "pDescricao44=", "pDescricao45="}));
    EXPECT_TRUE(SemEspaco) << "pDescricao42= seguido de um espaço";
    EXPECT_EQ(Completar({"--consulta", ""}), TPalavras{});
    // Every option that offers words offers exactly those of its table entry.
    for (const TDefinicaoOpcao& Definicao : DefinicoesOpcoes()) {
        if (Definicao.Completacao.Tipo == TCompletacaoValor::TTipo::Palavras) {
            EXPECT_EQ(Completar({std::string(Definicao.Nome), ""}), Ordenadas(Definicao.Completacao.Palavras()))
                << Definicao.Nome;
        }
    }
}

TEST_F(CompletacaoBash, OpcoesJaDadasNaoVoltamMenosAsQueSeRepetem)
{
    TPalavras Todas;
    for (const TDefinicaoOpcao& Definicao : DefinicoesOpcoes()) {
        if (Definicao.Nome != "--formato") {
            Todas.emplace_back(Definicao.Nome);
        }
    }
    EXPECT_EQ(Completar({"--formato", "pdf", "--"}), Ordenadas(Todas));
    EXPECT_EQ(Completar({"--fo"}), Ordenadas({"--formato", "--formulario"}));
    EXPECT_EQ(Completar({"--formato=pdf", "--fo"}), TPalavras{"--formulario"});
    EXPECT_EQ(Completar({"--pdfa", "--pd"}), TPalavras{});
    EXPECT_EQ(Completar({"--param", "pCopias=2", "--pa"}), Ordenadas({"--paralelo", "--param"}));
    EXPECT_EQ(Completar({"--paralelo", "2", "--param", "pCopias=2", "--pa"}), TPalavras{"--param"});
}

TEST_F(CompletacaoBash, ArquivosEPastasPeloQueAOpcaoLe)
{
    for (const char* Nome : {"folha.db", "folha.sqlite", "notas.txt", "certificado.p12", "recibo.modelo"}) {
        EscreverArquivo(Pasta + "/" + Nome, "");
    }
    std::filesystem::create_directory(Pasta + "/recibos");
    const std::string P = Pasta + "/";
    EXPECT_EQ(Completar({"--banco", P}), Ordenadas({P + "folha.db", P + "folha.sqlite", P + "recibos"}));
    EXPECT_EQ(Completar({"--modelo", P}), Ordenadas({P + "recibo.modelo", P + "recibos"}));
    EXPECT_EQ(Completar({"--assinar", P}), Ordenadas({P + "certificado.p12", P + "recibos"}));
    EXPECT_EQ(Completar({"--saida-pasta", P}), TPalavras{P + "recibos"});
    EXPECT_EQ(Completar({"--saida", P + "n"}), TPalavras{P + "notas.txt"});
}

// What the script cannot carry stops the build, naming the option, instead of a completion that runs a command.
TEST(CompletacaoBashRecusa, ValorQueOShellExpandiriaEFiltroComAspas)
{
    const auto Ler = [](TOpcoes&, const std::string&) {};
    const TDefinicaoOpcao Expandida[] = {{"--x", "V", Ler, "", {TCompletacaoValor::TTipo::Palavras, {}, [] {
                                                                    return TPalavras{"a", "$(rm -rf ~)"};
                                                                }}}};
    EXPECT_THAT(MensagemDe([&] { TextoCompletacaoBash(Expandida); }),
                ::testing::HasSubstr("A completação de --x não pode oferecer '$(rm -rf ~)'"));
    const TDefinicaoOpcao Partida[] = {
        {"--y", "V", Ler, "", {TCompletacaoValor::TTipo::Palavras, {}, [] { return TPalavras{"dois nomes"}; }}}};
    EXPECT_THAT(MensagemDe([&] { TextoCompletacaoBash(Partida); }), ::testing::HasSubstr("--y"));
    const TDefinicaoOpcao Aspas[] = {{"--z", "V", Ler, "", {TCompletacaoValor::TTipo::Arquivo, "a'b", nullptr}}};
    EXPECT_THAT(MensagemDe([&] { TextoCompletacaoBash(Aspas); }), ::testing::HasSubstr("--z"));
}

}  // namespace
