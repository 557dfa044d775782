// The receipts survive a crash of the machine right after the run: the temporary is synced to the disk before it is
// renamed over the old file, and the folder after the rename, so that the name never points at data not yet there.
// Watched from inside nrwhost by a preloaded library that records each fsync and rename in order.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/refhost/e2e/Apoio.h"

namespace {

namespace fs = std::filesystem;

struct TChamada {
    std::string Funcao;
    std::string De;    // the file synced, or the name renamed
    std::string Para;  // rename's new name
};

std::vector<TChamada> LerRegistro(const std::string& Caminho)
{
    std::vector<TChamada> Chamadas;
    std::istringstream Linhas(LerArquivo(Caminho));
    for (std::string Linha; std::getline(Linhas, Linha);) {
        std::istringstream Campos(Linha);
        TChamada Chamada;
        Campos >> Chamada.Funcao >> Chamada.De >> Chamada.Para;
        Chamadas.push_back(Chamada);
    }
    return Chamadas;
}

TEST(Sincronia, OTemporarioVaiAoDiscoAntesDoRenomeEAPastaDepois)
{
    const TPastaTemporaria Pasta;
    const std::string Saida = Pasta.Caminho("recibos.jsonl");
    EscreverArquivo(Saida, "recibos de uma impressão anterior\n");
    const std::string Registro = Pasta.Caminho("registro");
    TAmbiente Ambiente;
    // A sanitized nrwhost wants its own runtime first among the libraries; the preloaded one needs nothing of it.
    const char* Opcoes = std::getenv("ASAN_OPTIONS");  // NOLINT(concurrency-mt-unsafe): read before threads
    Ambiente.Variaveis = {"LD_PRELOAD=" NRW_REGISTRO_GRAVACAO, "NRW_REGISTRO_GRAVACAO=" + Registro,
                          "ASAN_OPTIONS=" + std::string(Opcoes != nullptr ? Opcoes : "") + ":verify_asan_link_order=0"};

    const TResultado Resultado = ExecutarNrwhostEm(
        Ambiente,
        {"--banco", CriarBanco(Pasta, "INSERT INTO Linha DEFAULT VALUES;"), "--formato", "jsonl", "--saida", Saida});

    ASSERT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    const std::vector<TChamada> Chamadas = LerRegistro(Registro);
    const auto Renomeio = std::find_if(Chamadas.begin(), Chamadas.end(), [&](const TChamada& Chamada) {
        return Chamada.Funcao == "rename" && Chamada.Para == Saida;
    });
    ASSERT_NE(Renomeio, Chamadas.end()) << LerArquivo(Registro);
    const std::string Temporario = fs::path(Renomeio->De).filename().string();
    const auto SincroniaDoTemporario = std::find_if(Chamadas.begin(), Renomeio, [&](const TChamada& Chamada) {
        return Chamada.Funcao == "fsync" && fs::path(Chamada.De).filename() == Temporario;
    });
    EXPECT_NE(SincroniaDoTemporario, Renomeio) << LerArquivo(Registro);
    const std::string PastaReal = fs::canonical(Pasta.Caminho(".")).string();
    EXPECT_NE(
        std::find_if(Renomeio, Chamadas.end(),
                     [&](const TChamada& Chamada) { return Chamada.Funcao == "fsync" && Chamada.De == PastaReal; }),
        Chamadas.end())
        << LerArquivo(Registro);
    EXPECT_EQ(LerArquivo(Saida).find("impressão anterior"), std::string::npos);
}

}  // namespace
