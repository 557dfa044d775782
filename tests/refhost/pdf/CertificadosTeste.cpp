/*
 * Makes the test certificates with an openssl shell script and shares one set per UTC day among
 * test processes. The caller's folder is filled by copying from the day's cache folder, which is
 * built beside its final name and renamed into place under a file lock, so other processes see it
 * whole or not at all. When there is no cache folder, date or lock, the script runs directly in
 * the caller's folder instead, which is slower but gives the same files.
 */
#include "tests/refhost/pdf/CertificadosTeste.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Comando.h"

namespace fs = std::filesystem;

// Goes into the script unquoted in one place and in single quotes in another, so it may hold only
// characters the shell takes literally.
const std::string SenhaCertificadoTeste = "s3gr3do-de-teste";
// Stands inside -subj, where '/' separates the fields, and has an accented letter, which is why
// the request is made with -utf8.
const std::string SignatarioTeste = "Metalúrgica Horizonte Ltda.";

namespace {

std::string GerarCertificados(const std::string& Pasta)
{
    // The script uses relative names, so it has to run from Pasta, and set -e ends it at the first
    // command that fails. The CA lasts 30 days, longer than the 10 of what it signs, so it is not
    // the CA that expires first.
    const std::string Script = R"(set -e
        openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 -subj "/CN=AC de teste" \
            -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
        emitir() {  # emitir NOME USO: a certificate signed by the CA, with that key usage, in NOME.p12
            openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -utf8 \
                -subj "/CN=)" + SignatarioTeste +
                               R"(/O=Teste"
            printf 'keyUsage=critical,%s\n' "$2" > "$1.ext"
            openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -out "$1.pem" -days 10 \
                -extfile "$1.ext"
            openssl pkcs12 -export -inkey "$1.key" -in "$1.pem" -certfile ca.pem -out "$1.p12" -passout pass:)" +
                               SenhaCertificadoTeste + R"(
        }
        emitir assinante digitalSignature,nonRepudiation
        emitir cifrador keyEncipherment
        echo 'isto não é um certificado' > texto.p12
        printf '%s\n' ')" + SenhaCertificadoTeste +
                               R"(' > senha.txt
        chmod 600 senha.txt
        cp senha.txt senha-aberta.txt
        chmod 644 senha-aberta.txt
    )";
    EscreverArquivo(Pasta + "/ca.sh", Script);
    const TComando Feito = ExecutarComando("cd " + CitadoNoShell(Pasta) + " && bash ca.sh");
    return Feito.Saida == 0 ? std::string() : Feito.Stdout;
}

// Holds an exclusive lock on a file for as long as it lives.
class TTravaArquivo {
public:
    // O_CLOEXEC keeps the descriptor from the openssl and shell processes started under the lock:
    // a child still holding it would keep the lock after the destructor. flock waits until the
    // present holder lets go.
    explicit TTravaArquivo(const std::string& Caminho)
        : FDescritor(open(Caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (FDescritor >= 0 && flock(FDescritor, LOCK_EX) != 0) {
            close(FDescritor);
            FDescritor = -1;
        }
    }
    ~TTravaArquivo()
    {
        if (FDescritor >= 0) {
            close(FDescritor);  // releases the lock
        }
    }
    // A copy would close the same descriptor a second time and release the lock too early.
    TTravaArquivo(const TTravaArquivo&) = delete;
    TTravaArquivo& operator=(const TTravaArquivo&) = delete;
    bool Travada() const { return FDescritor >= 0; }

private:
    int FDescritor;
};

}  // namespace

std::string CriarCertificadosTeste(const std::string& Pasta)
{
    // Making the three RSA keys is most of what a signature test costs, and each case runs in a process of its own:
    // the first test of the day makes them in the tests' cache folder, under a lock, and every test copies them.
    // A day's certificates are at most a day old, well inside their 10 days.
    const char* Cache = std::getenv("XDG_CACHE_HOME");
    if (Cache == nullptr || *Cache == '\0') {
        return GerarCertificados(Pasta);
    }
    const std::time_t Agora = std::time(nullptr);
    std::tm Data{};
    std::array<char, 16> Hoje{};
    if (gmtime_r(&Agora, &Data) == nullptr || std::strftime(Hoje.data(), Hoje.size(), "%Y-%m-%d", &Data) == 0) {
        return GerarCertificados(Pasta);
    }
    const fs::path Comum = fs::path(Cache) / (std::string("certificados-teste-") + Hoje.data());
    std::error_code Erro;
    // The error is ignored on purpose: without the folder the lock file cannot be opened, and that
    // leads to the fallback below.
    fs::create_directories(Cache, Erro);
    {
        const TTravaArquivo Trava((fs::path(Cache) / "certificados-teste.trava").string());
        if (!Trava.Travada()) {
            return GerarCertificados(Pasta);
        }
        // Checked under the lock, so a process that waited finds the set its predecessor made. One
        // file can stand for all of them because the folder gets this name only when complete.
        if (!fs::exists(Comum / "assinante.p12")) {
            const fs::path Nova = fs::path(Comum).concat(".novo");
            // An interrupted run may have left a half-made folder here.
            fs::remove_all(Nova);
            fs::create_directories(Nova);
            if (std::string Falha = GerarCertificados(Nova.string()); !Falha.empty()) {
                return Falha;
            }
            // The days before's are no use any more.
            for (const fs::directory_entry& Antiga : fs::directory_iterator(Cache)) {
                // The lock file is spared because its name has a dot where this prefix has a
                // hyphen. A folder of today without assinante.p12 is removed too, which clears the
                // way for the rename.
                if (Antiga.path().filename().string().starts_with("certificados-teste-") && Antiga.path() != Nova) {
                    fs::remove_all(Antiga.path());
                }
            }
            fs::rename(Nova, Comum);
        }
    }
    for (const fs::directory_entry& Arquivo : fs::directory_iterator(Comum)) {
        const fs::path Destino = fs::path(Pasta) / Arquivo.path().filename();
        fs::copy_file(Arquivo.path(), Destino, fs::copy_options::overwrite_existing);
        // The modes matter as much as the contents: senha.txt must stay at 600 and
        // senha-aberta.txt at 644, whatever the umask is.
        fs::permissions(Destino, Arquivo.status().permissions());
    }
    return {};
}
