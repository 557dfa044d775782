#include "tests/refhost/seguranca/CopiaNrwhost.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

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
    // The standard library's hash, over the file a block at a time: the inputs include the program and its
    // libraries, tens of megabytes that a loop of our own, unoptimised in a Debug or sanitizer build, took most of
    // a case's time to go over, and that read whole into memory cost more in page faults than the hashing.
    std::ifstream Arquivo(Caminho, std::ios::binary);
    std::string Bloco(std::size_t{1} << 20, '\0');
    std::size_t Valor = 0;
    std::size_t Tamanho = 0;
    while (Arquivo.read(Bloco.data(), static_cast<std::streamsize>(Bloco.size())) || Arquivo.gcount() > 0) {
        const auto Lidos = static_cast<std::size_t>(Arquivo.gcount());
        Valor = (Valor * 1099511628211U) ^ std::hash<std::string_view>{}(std::string_view(Bloco.data(), Lidos));
        Tamanho += Lidos;
    }
    return std::to_string(Valor) + "/" + std::to_string(Tamanho);
}

std::set<std::string> ConteudoDaPasta(const std::string& Pasta)
{
    std::set<std::string> Nomes;
    for (const auto& Entrada : fs::recursive_directory_iterator(Pasta)) {
        Nomes.insert(fs::relative(Entrada.path(), Pasta).string());
    }
    return Nomes;
}
