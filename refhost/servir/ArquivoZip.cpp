/*
 * Packs a folder into a zip archive held in memory and returns its bytes. CompactarPasta adds the
 * files NomesDaPasta lists, closes the archive, which is when libzip reads and compresses them,
 * and lets LerFonte copy the result out of the buffer. The libzip objects sit in smart pointers
 * with their own release functions, so a throw at any step frees what was taken so far.
 */
#include "refhost/servir/ArquivoZip.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/TObject.h"
#include "refhost/escrita/EscritorPasta.h"

namespace {

// Gives up one reference; libzip frees the source when the last one goes.
struct TLiberarFonte {
    void operator()(zip_source_t* Fonte) const noexcept { zip_source_free(Fonte); }
};
// An archive not closed is discarded: nothing of it is written.
struct TDescartarArquivo {
    void operator()(zip_t* Arquivo) const noexcept { zip_discard(Arquivo); }
};
// Frees what the error holds, not the error itself, which is a local of CompactarPasta.
struct TFinalizarErro {
    void operator()(zip_error_t* Erro) const noexcept { zip_error_fini(Erro); }
};

Exception FalhaZip(const std::string& Passo, const char* Motivo)
{
    return Exception("Não foi possível montar o arquivo zip (" + Passo + "): " + Motivo + ".");
}

// The files to put in the archive, in their order.
std::vector<std::string> NomesDaPasta(const std::string& Pasta)
{
    std::vector<std::string> Nomes;
    std::error_code Erro;
    // A folder that cannot be opened gives a loop with no turns and leaves the error in Erro,
    // which is tested after it.
    for (const auto& Entrada : std::filesystem::directory_iterator(Pasta, Erro)) {
        std::string Nome = Entrada.path().filename().string();
        // symlink_status does not follow links, so a link is left out even when it points to a
        // regular file.
        if (Nome.front() != '.' && Entrada.symlink_status(Erro).type() == std::filesystem::file_type::regular) {
            Nomes.push_back(std::move(Nome));
        }
    }
    if (Erro) {
        throw FalhaZip("a pasta dos recibos", Erro.message().c_str());
    }
    std::sort(Nomes.begin(), Nomes.end(), [](const std::string& A, const std::string& B) {
        // When just one of the two is the manifest, it goes first; otherwise the names are
        // compared byte by byte.
        return (A == NomeManifesto) != (B == NomeManifesto) ? A == NomeManifesto : A < B;
    });
    return Nomes;
}

// The name must have something before the extension, and ".PDF" in capitals does not count.
bool EhPdf(const std::string& Nome) { return Nome.size() > 4 && Nome.compare(Nome.size() - 4, 4, ".pdf") == 0; }

// The bytes an in-memory source holds once its archive is closed.
std::string LerFonte(zip_source_t* Fonte)
{
    if (zip_source_open(Fonte) != 0) {
        throw FalhaZip("leitura", zip_error_strerror(zip_source_error(Fonte)));
    }
    // Made only after the open succeeded, so the source is closed on every way out, the throws
    // below included.
    struct TFechar {
        zip_source_t* F;
        ~TFechar() { zip_source_close(F); }
    } Fechar{Fonte};
    // The size is found by going to the end; the position must then return to 0, where the reading
    // starts.
    if (zip_source_seek(Fonte, 0, SEEK_END) != 0) {
        throw FalhaZip("leitura", zip_error_strerror(zip_source_error(Fonte)));
    }
    const zip_int64_t Tamanho = zip_source_tell(Fonte);
    if (Tamanho < 0 || zip_source_seek(Fonte, 0, SEEK_SET) != 0) {
        throw FalhaZip("leitura", zip_error_strerror(zip_source_error(Fonte)));
    }
    std::string Bytes(static_cast<std::size_t>(Tamanho), '\0');
    std::size_t Lidos = 0;
    while (Lidos < Bytes.size()) {
        const zip_int64_t Parte = zip_source_read(Fonte, Bytes.data() + Lidos, Bytes.size() - Lidos);
        // Zero is a failure too: the source ended before giving the size it had told.
        if (Parte <= 0) {
            throw FalhaZip("leitura", zip_error_strerror(zip_source_error(Fonte)));
        }
        Lidos += static_cast<std::size_t>(Parte);
    }
    return Bytes;
}

}  // namespace

std::string CompactarPasta(const std::string& Pasta, const std::string& Prefixo)
{
    zip_error_t Erro;
    zip_error_init(&Erro);
    // Locals are destroyed in reverse order: the archive first, then the source it writes into,
    // then the error both may have used.
    const std::unique_ptr<zip_error_t, TFinalizarErro> FinalizarErro(&Erro);
    // The archive is written into this source, which outlives the archive: one reference is ours, and the
    // archive takes another while it is open.
    const std::unique_ptr<zip_source_t, TLiberarFonte> Fonte(zip_source_buffer_create(nullptr, 0, 0, &Erro));
    if (!Fonte) {
        throw FalhaZip("memória", zip_error_strerror(&Erro));
    }
    std::unique_ptr<zip_t, TDescartarArquivo> Arquivo(zip_open_from_source(Fonte.get(), ZIP_TRUNCATE, &Erro));
    if (!Arquivo) {
        throw FalhaZip("abertura", zip_error_strerror(&Erro));
    }
    // A successful open hands our reference to the archive, and closing the archive drops it. This
    // takes a second one, without which LerFonte would read a freed source.
    zip_source_keep(Fonte.get());

    for (const std::string& Nome : NomesDaPasta(Pasta)) {
        std::string Caminho = Pasta;
        Caminho.append("/").append(Nome);
        // The file is read when the archive is closed, so that only the archive is held in memory.
        zip_source_t* DoArquivo = zip_source_file(Arquivo.get(), Caminho.c_str(), 0, 0);
        if (DoArquivo == nullptr) {
            throw FalhaZip(Nome, zip_strerror(Arquivo.get()));
        }
        std::string NoZip = Prefixo;
        NoZip.append("/").append(Nome);
        // On success the archive owns DoArquivo; on failure it is still ours, hence the
        // zip_source_free below.
        const zip_int64_t Indice = zip_file_add(Arquivo.get(), NoZip.c_str(), DoArquivo, ZIP_FL_ENC_UTF_8);
        if (Indice < 0) {
            zip_source_free(DoArquivo);
            throw FalhaZip(Nome, zip_strerror(Arquivo.get()));
        }
        if (EhPdf(Nome) &&
            zip_set_file_compression(Arquivo.get(), static_cast<zip_uint64_t>(Indice), ZIP_CM_STORE, 0) != 0) {
            throw FalhaZip(Nome, zip_strerror(Arquivo.get()));
        }
    }
    // A failed zip_close leaves the archive open, so its pointer still discards it. A successful
    // one frees it, and the pointer must let go or it would be freed twice.
    if (zip_close(Arquivo.get()) != 0) {
        throw FalhaZip("gravação", zip_strerror(Arquivo.get()));
    }
    static_cast<void>(Arquivo.release());  // zip_close freed it
    return LerFonte(Fonte.get());
}
