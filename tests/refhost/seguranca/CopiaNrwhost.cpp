#include "tests/refhost/seguranca/CopiaNrwhost.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

void Copiar(const std::string& Origem, const std::string& Destino)
{
    fs::create_directories(fs::path(Destino).parent_path());
    fs::copy_file(Origem, Destino, fs::copy_options::overwrite_existing);
}

}  // namespace

TCopiaNrwhost::TCopiaNrwhost(const TPastaTemporaria& Pasta)
    : Programa(Pasta.Caminho("nrwhost")),
      Biblioteca(Pasta.Caminho(fs::path(NRW_NHOST).filename().string())),
      Modulo(Pasta.Caminho("plugin/" + fs::path(NRW_MODULO_RECIBO).filename().string())),
      Script(Pasta.Caminho("exemplo/exemplo.sql")),
      ModeloPadrao(Pasta.Caminho("exemplo/recibo.modelo")),
      FormularioPadrao(Pasta.Caminho("exemplo/recibo.formulario")),
      Cache(Pasta.Caminho("cache"))
{
    Copiar(NRW_NRWHOST, Programa);
    Copiar(NRW_NHOST, Biblioteca);
    Copiar(NRW_MODULO_RECIBO, Modulo);
    Copiar(NRW_EXEMPLO "/exemplo.sql", Script);
    Copiar(NRW_EXEMPLO "/recibo.modelo", ModeloPadrao);
    Copiar(NRW_EXEMPLO "/recibo.formulario", FormularioPadrao);
}

std::string TCopiaNrwhost::BancoExemplo() const
{
    const fs::path Pasta = fs::path(Cache) / "nrw";
    if (fs::is_directory(Pasta)) {
        for (const auto& Entrada : fs::directory_iterator(Pasta)) {
            const std::string Nome = Entrada.path().filename().string();
            if (Nome.rfind("exemplo-", 0) == 0 && Entrada.path().extension() == ".db") {
                return Entrada.path().string();
            }
        }
    }
    return {};
}

TAmbiente TCopiaNrwhost::Ambiente() const
{
    TAmbiente Ambiente;
    Ambiente.Programa = Programa;
    Ambiente.Bibliotecas = fs::path(Biblioteca).parent_path().string();
    Ambiente.Variaveis = {"XDG_CACHE_HOME=" + Cache};
    return Ambiente;
}

std::string Soma(const std::string& Caminho)
{
    if (!fs::exists(fs::symlink_status(Caminho))) {
        return "(ausente)";
    }
    const std::string Texto = LerArquivo(Caminho);
    std::uint64_t Hash = 14695981039346656037ULL;
    for (const unsigned char C : Texto) {
        Hash = (Hash ^ C) * 1099511628211ULL;
    }
    char Hexa[17];
    std::snprintf(Hexa, sizeof Hexa, "%016llx", static_cast<unsigned long long>(Hash));
    return Hexa;
}

std::set<std::string> ConteudoDaPasta(const std::string& Pasta)
{
    std::set<std::string> Nomes;
    for (const auto& Entrada : fs::recursive_directory_iterator(Pasta)) {
        Nomes.insert(fs::relative(Entrada.path(), Pasta).string());
    }
    return Nomes;
}
