#include "tests/refhost/pdf/CertificadosTeste.h"

#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/e2e/Comando.h"

const std::string SenhaCertificadoTeste = "s3gr3do-de-teste";
const std::string SignatarioTeste = "Metalúrgica Horizonte Ltda.";

std::string CriarCertificadosTeste(const std::string& Pasta)
{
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
