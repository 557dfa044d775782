#include "refhost/arquivos/LeituraArquivo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Formatacao.h"
#include "platform/TObject.h"
#include "refhost/arquivos/ErroSistema.h"

namespace {

constexpr std::size_t BlocoCrescimento = std::size_t{64} * 1024;

// The descriptor, closed however the reading ends.
class TDescritor {
public:
    explicit TDescritor(int Descritor) : FDescritor(Descritor) {}
    ~TDescritor()
    {
        if (FDescritor >= 0) {
            close(FDescritor);
        }
    }
    TDescritor(const TDescritor&) = delete;
    TDescritor& operator=(const TDescritor&) = delete;
    int Valor() const { return FDescritor; }

private:
    int FDescritor;
};

std::string Limitado(std::size_t Limite) { return "passa de " + TextoTamanho(Limite) + ", o maior tamanho aceito"; }

// A folder reads as nothing, a device or a pipe may never end: only a regular file is read.
void ExigirArquivoComum(const struct stat& Info)
{
    if (S_ISDIR(Info.st_mode)) {
        throw Exception(DescricaoErro(EISDIR));
    }
    if (!S_ISREG(Info.st_mode)) {
        throw Exception("não é um arquivo comum (um dispositivo ou um canal não serve)");
    }
}

}  // namespace

std::string TextoTamanho(std::size_t Bytes)
{
    constexpr std::size_t Mega = std::size_t{1024} * 1024;
    if (Bytes < Mega) {
        return IntToStr(static_cast<std::int64_t>(Bytes)) + " bytes";
    }
    return FormatFloat("0.#", static_cast<double>(Bytes) / Mega) + " MB";
}

std::string LerArquivoInteiro(const std::string& Caminho, std::size_t Limite)
{
    // Asked before opening, because opening a device can already act on it (a tape rewinds); asked again of what
    // was opened, in case the name was replaced in between.
    struct stat Info {};
    if (stat(Caminho.c_str(), &Info) != 0) {
        throw Exception(DescricaoErro(errno));
    }
    ExigirArquivoComum(Info);
    // Without O_NONBLOCK, opening a pipe put there since would wait for a writer before the check below refused it.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is declared so
    const TDescritor Arquivo(open(Caminho.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (Arquivo.Valor() < 0) {
        throw Exception(DescricaoErro(errno));
    }
    if (fstat(Arquivo.Valor(), &Info) != 0) {
        throw Exception(DescricaoErro(errno));
    }
    ExigirArquivoComum(Info);
    if (Info.st_size < 0 || static_cast<std::size_t>(Info.st_size) > Limite) {
        throw Exception(Limitado(Limite));
    }
    std::string Texto;
    Texto.resize(static_cast<std::size_t>(Info.st_size));
    std::size_t Lidos = 0;
    for (;;) {
        // A file that grew since fstat is read on, up to one byte past the limit, which tells it is too big.
        if (Lidos == Texto.size()) {
            if (Texto.size() > Limite) {
                throw Exception(Limitado(Limite));
            }
            Texto.resize(std::min(Limite + 1, Texto.size() + BlocoCrescimento));
        }
        const ssize_t Bloco = read(Arquivo.Valor(), &Texto[Lidos], Texto.size() - Lidos);
        if (Bloco < 0 && errno == EINTR) {
            continue;
        }
        if (Bloco < 0) {
            throw Exception("erro ao ler o arquivo: " + DescricaoErro(errno));
        }
        if (Bloco == 0) {
            break;
        }
        Lidos += static_cast<std::size_t>(Bloco);
    }
    Texto.resize(Lidos);
    return Texto;
}
