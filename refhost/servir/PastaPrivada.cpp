/*
 * Makes a temporary folder in the constructor and removes it with its contents in the destructor.
 */
#include "refhost/servir/PastaPrivada.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/TObject.h"
#include "refhost/arquivos/ErroSistema.h"

TPastaPrivada::TPastaPrivada()
{
    std::error_code Erro;
    const std::filesystem::path Temporaria = std::filesystem::temp_directory_path(Erro);
    // Without a usable temporary folder from the system, /tmp is tried.
    const std::string Base = Erro ? std::string("/tmp") : Temporaria.string();
    // mkdtemp makes the folder with mode 0700, under a name it has just found free.
    std::string Modelo = Base + "/nrwhost-servir-XXXXXX";
    // mkdtemp writes the chosen name over the X letters in place, so Modelo then holds the real
    // path.
    if (mkdtemp(Modelo.data()) == nullptr) {
        throw Exception("Não foi possível criar uma pasta temporária em '" + Base + "': " + DescricaoErro(errno) + ".");
    }
    FCaminho = std::move(Modelo);
}

TPastaPrivada::~TPastaPrivada()
{
    // With an error code a failed removal is passed over instead of thrown from the destructor.
    std::error_code Erro;
    std::filesystem::remove_all(FCaminho, Erro);
}
