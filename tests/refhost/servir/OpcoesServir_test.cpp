// The command line of nrwhost servir.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "refhost/LinhaComando.h"
#include "refhost/servir/Servir.h"

namespace {

// Gives the message of a refused command line, or an empty text when it is accepted, so a wrongly
// accepted line fails the comparison. Any other type of exception is not caught here and fails the
// test by itself.
std::string Erro(const std::vector<std::string>& Argumentos)
{
    try {
        LerOpcoesServir(Argumentos);
    } catch (const TErroUsoServir& Falha) {
        return Falha.Message();
    }
    return "";
}

TEST(OpcoesServir, PadroesEValores)
{
    const TOpcoesServir Padrao = LerOpcoesServir({});
    EXPECT_EQ(Padrao.Endereco, "127.0.0.1");
    EXPECT_FALSE(Padrao.EnderecoDado);
    EXPECT_EQ(Padrao.Porta, 0);
    // Values are taken both as a separate argument and after an equals sign, mixed in one command
    // line. EnderecoDado tells an address that was typed from the default one.
    const TOpcoesServir Dadas = LerOpcoesServir({"--porta", "8080", "--banco=folha.db", "--endereco", "192.168.0.10"});
    EXPECT_EQ(Dadas.Porta, 8080);
    EXPECT_EQ(Dadas.Banco, "folha.db");
    EXPECT_EQ(Dadas.Endereco, "192.168.0.10");
    EXPECT_TRUE(Dadas.EnderecoDado);
    EXPECT_FALSE(Padrao.Assinar);
    const TOpcoesServir Assinando = LerOpcoesServir({"--assinar", "empresa.p12", "--senha-arquivo=senha.txt"});
    EXPECT_EQ(Assinando.Assinar, "empresa.p12");
    EXPECT_EQ(Assinando.SenhaArquivo, "senha.txt");
}

TEST(OpcoesServir, CadaErroUmaLinhaTodosDeUmaVez)
{
    EXPECT_EQ(Erro({"--porta", "70000"}), "--porta pede um número de 0 a 65535, não '70000'.");
    // The -1 is read as the value of --porta, not as another option, so the complaint is about the
    // range.
    EXPECT_EQ(Erro({"--porta", "-1"}), "--porta pede um número de 0 a 65535, não '-1'.");
    EXPECT_EQ(Erro({"--formato=pdf"}), "Opção desconhecida de servir: --formato.");
    EXPECT_EQ(Erro({"--porta"}), "A opção --porta pede um valor.");
    EXPECT_EQ(Erro({"--endereco", "0.0.0.0"}),
              "--endereco pede o endereço desta máquina em que atender, não "
              "'0.0.0.0' (todos): o cabeçalho Host de cada pedido é conferido contra ele.");
    EXPECT_EQ(Erro({"--senha-arquivo", "senha.txt"}), "--senha-arquivo só vale com --assinar.");
    EXPECT_EQ(Erro({"--assinar="}), "A opção --assinar pede um caminho de arquivo, não um texto vazio.");
    // Reading goes on after the first error. With two problems the message gains a heading with
    // their count and an indented line for each; a single problem, as in the cases above, is the
    // bare sentence.
    EXPECT_EQ(Erro({"--porta", "1", "--porta", "2", "extra"}),
              "2 problemas na linha de comando:\n"
              "  - A opção --porta foi dada mais de uma vez.\n"
              "  - Argumento inesperado 'extra'.");
}

TEST(OpcoesServir, EnderecosLocais)
{
    for (const char* Local : {"127.0.0.1", "127.0.0.2", "::1", "localhost"}) {
        EXPECT_TRUE(EnderecoLocal(Local)) << Local;
    }
    // The last address contains 127 but does not begin with it, so a search for the digits
    // anywhere would wrongly accept it. The two "all addresses" forms are not local either.
    for (const char* Fora : {"0.0.0.0", "192.168.1.5", "::", "10.127.0.1"}) {
        EXPECT_FALSE(EnderecoLocal(Fora)) << Fora;
    }
}

}  // namespace
