/*
 * Opens a PKCS#12 file, refuses a certificate that cannot sign, and then makes a detached CMS
 * signature for each document. Carregar fills the key, the certificate and the chain that Assinar
 * uses; copies of the object share them through shared pointers. Assinar does not look at the
 * validity dates, so the caller runs ExigirValidoEm before it. The signed attributes are encoded,
 * sorted and signed here, step by step, and the result is placed in the CMS structure. OpenSSL
 * failures become an Exception carrying the queued reason.
 */
#include "refhost/assinatura/CertificadoAssinatura.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/TObject.h"
#include "refhost/arquivos/ErroSistema.h"

namespace {

// These deleters let the throws below release OpenSSL's objects on the way out.
struct TLiberarBio {
    void operator()(BIO* Bio) const noexcept { BIO_free(Bio); }
};
struct TLiberarPkcs12 {
    void operator()(PKCS12* Arquivo) const noexcept { PKCS12_free(Arquivo); }
};
struct TLiberarCms {
    void operator()(CMS_ContentInfo* Cms) const noexcept { CMS_ContentInfo_free(Cms); }
};
struct TLiberarEss {
    void operator()(ESS_SIGNING_CERT_V2* Ess) const noexcept { ESS_SIGNING_CERT_V2_free(Ess); }
};

// The reason OpenSSL left, for a message; its error queue is emptied so that it never leaks into the next one.
std::string MotivoOpenSsl()
{
    std::array<char, 256> Texto{};
    // Takes the oldest error in the queue, normally the one closest to the cause; the later ones
    // are dropped.
    const unsigned long Erro = ERR_get_error();
    ERR_clear_error();
    if (Erro == 0) {
        return "erro desconhecido do OpenSSL";
    }
    ERR_error_string_n(Erro, Texto.data(), Texto.size());
    return Texto.data();
}

// The first common name of the subject, converted to UTF-8 from whatever string type the
// certificate uses. Empty when there is none or it cannot be converted, which Carregar turns into
// a refusal.
std::string NomeComum(X509* Certificado)
{
    X509_NAME* Sujeito = X509_get_subject_name(Certificado);
    const int Posicao = X509_NAME_get_index_by_NID(Sujeito, NID_commonName, -1);
    if (Posicao < 0) {
        return {};
    }
    unsigned char* Utf8 = nullptr;
    const int Tamanho = ASN1_STRING_to_UTF8(&Utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(Sujeito, Posicao)));
    if (Tamanho < 0) {
        return {};
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): OpenSSL's bytes taken as a text's
    std::string Nome(reinterpret_cast<const char*>(Utf8), static_cast<std::size_t>(Tamanho));
    OPENSSL_free(Utf8);
    return Nome;
}

// The signed attributes as the signature covers them: their DER SET OF, the encodings in ascending order, as
// every verifier encodes them again.
std::string AtributosAssinados(CMS_SignerInfo* Signatario)
{
    std::vector<std::string> Codificados;
    for (int I = 0; I < CMS_signed_get_attr_count(Signatario); ++I) {
        // A null pointer makes OpenSSL allocate the buffer, which is then ours to free.
        unsigned char* Der = nullptr;
        const int Tamanho = i2d_X509_ATTRIBUTE(CMS_signed_get_attr(Signatario, I), &Der);
        if (Tamanho <= 0) {
            throw Exception("Não foi possível assinar o PDF (atributos): " + MotivoOpenSsl() + ".");
        }
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): OpenSSL's bytes taken as a text's
        Codificados.emplace_back(reinterpret_cast<const char*>(Der), static_cast<std::size_t>(Tamanho));
        OPENSSL_free(Der);
    }
    // std::string compares its bytes as unsigned, which is the order DER asks for: 0x80 sorts
    // after 0x7F even where char is signed.
    std::sort(Codificados.begin(), Codificados.end());
    std::string Conteudo;
    for (const std::string& Atributo : Codificados) {
        Conteudo += Atributo;
    }
    // 0x31 is the tag of a SET. The CMS structure stores these attributes under another tag, [0],
    // but the signature is computed over the SET form.
    std::string Conjunto(1, '\x31');
    if (Conteudo.size() < 0x80) {
        Conjunto += static_cast<char>(Conteudo.size());
    } else {
        // The long form of a DER length: a byte with the high bit set and the count of length
        // bytes, then the length itself, highest byte first. 300 bytes (0x012C) give 82 01 2C.
        std::string Bytes;
        for (std::size_t Resto = Conteudo.size(); Resto > 0; Resto >>= 8U) {
            Bytes.insert(Bytes.begin(), static_cast<char>(Resto & 0xFFU));
        }
        Conjunto += static_cast<char>(0x80U | Bytes.size());
        Conjunto += Bytes;
    }
    return Conjunto + Conteudo;
}

}  // namespace

TCertificadoAssinatura TCertificadoAssinatura::Carregar(const std::string& Caminho, const std::string& Senha,
                                                        std::time_t Agora)
{
    const auto Recusar = [&](const std::string& Motivo) {
        // The reason passed in is built before this body runs, so MotivoOpenSsl() has read the
        // queue by the time it is cleared.
        ERR_clear_error();
        return Exception("Certificado '" + Caminho + "' de --assinar: " + Motivo + ".");
    };
    const std::unique_ptr<BIO, TLiberarBio> Arquivo(BIO_new_file(Caminho.c_str(), "rb"));
    if (!Arquivo) {
        throw Recusar("não pôde ser lido: " + DescricaoErro(errno));
    }
    const std::unique_ptr<PKCS12, TLiberarPkcs12> Pkcs12(d2i_PKCS12_bio(Arquivo.get(), nullptr));
    if (!Pkcs12) {
        throw Recusar("não é um arquivo PKCS#12 (.p12 ou .pfx)");
    }
    // Checked apart from the parsing below so that a wrong password gets its own message.
    if (PKCS12_verify_mac(Pkcs12.get(), Senha.c_str(), static_cast<int>(Senha.size())) != 1) {
        throw Recusar("a senha não confere");
    }
    EVP_PKEY* Chave = nullptr;
    X509* Certificado = nullptr;
    STACK_OF(X509)* Cadeia = nullptr;
    if (PKCS12_parse(Pkcs12.get(), Senha.c_str(), &Chave, &Certificado, &Cadeia) != 1) {
        throw Recusar("não pôde ser aberto: " + MotivoOpenSsl());
    }
    // The raw pointers get their owners before any further check, so a refusal below frees them.
    TCertificadoAssinatura Resultado;
    Resultado.FChave.reset(Chave, TLiberarChave());
    Resultado.FCertificado.reset(Certificado, TLiberarCertificado());
    // Cadeia stays null when the file carries no further certificates; an empty stack takes its
    // place.
    Resultado.FCadeia.reset(Cadeia != nullptr ? Cadeia : sk_X509_new_null(), TLiberarCadeia());
    if (!Resultado.FChave || !Resultado.FCertificado) {
        throw Recusar("não tem a chave privada e o certificado juntos");
    }
    // Compares the public halves. With a mismatched pair, the signatures would not verify against
    // the certificate sent with them.
    if (X509_check_private_key(Certificado, Chave) != 1) {
        throw Recusar("a chave privada não é a do certificado");
    }
    // Without the extension a certificate may do anything; a signing certificate says that it signs.
    if ((X509_get_extension_flags(Certificado) & EXFLAG_KUSAGE) == 0 ||
        (X509_get_key_usage(Certificado) & KU_DIGITAL_SIGNATURE) == 0) {
        // X509_get_key_usage returns all bits set when the extension is absent, so the key usage
        // test alone would let such a certificate through; hence the separate test of
        // EXFLAG_KUSAGE.
        throw Recusar("o certificado não tem o uso de chave de assinatura digital (digitalSignature)");
    }
    // Set before ExigirValidoEm, whose message names the file.
    Resultado.FCaminho = Caminho;
    Resultado.ExigirValidoEm(Agora);
    Resultado.FNome = NomeComum(Certificado);
    if (Resultado.FNome.empty()) {
        throw Recusar("o certificado não tem nome comum (CN) que identifique o signatário");
    }
    return Resultado;
}

void TCertificadoAssinatura::ExigirValidoEm(std::time_t Agora) const
{
    const auto Recusar = [&](const char* Motivo) {
        return Exception("Certificado '" + FCaminho + "' de --assinar: " + Motivo + ".");
    };
    // X509_cmp_time takes a pointer to a non-const time, hence the copy.
    std::time_t Momento = Agora;
    // X509_cmp_time gives 1 when the certificate's time is later than Momento and -1 when it is
    // earlier or equal. The very second of notBefore is therefore accepted, and that of notAfter
    // already counts as expired.
    if (X509_cmp_time(X509_get0_notBefore(FCertificado.get()), &Momento) > 0) {
        throw Recusar("o certificado ainda não é válido");
    }
    if (X509_cmp_time(X509_get0_notAfter(FCertificado.get()), &Momento) < 0) {
        throw Recusar("o certificado expirou");
    }
}

std::string TCertificadoAssinatura::Assinar(const std::string& Dados) const
{
    const auto Falhar = [](const char* Passo) {
        return Exception(std::string("Não foi possível assinar o PDF (") + Passo + "): " + MotivoOpenSsl() + ".");
    };
    // CMS_PARTIAL leaves the structure open so that attributes can be added by hand; CMS_BINARY
    // keeps line ends untranslated; CMS_DETACHED leaves the document out; CMS_NOSMIMECAP omits the
    // S/MIME capabilities attribute.
    constexpr unsigned int Modo = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    const std::unique_ptr<CMS_ContentInfo, TLiberarCms> Cms(CMS_sign(nullptr, nullptr, FCadeia.get(), nullptr, Modo));
    if (!Cms) {
        throw Falhar("CMS");
    }
    // The signer belongs to Cms and is not freed separately.
    CMS_SignerInfo* Signatario = CMS_add1_signer(Cms.get(), FCertificado.get(), FChave.get(), EVP_sha256(), Modo);
    if (Signatario == nullptr) {
        throw Falhar("signatário");
    }
    // signing-certificate-v2: the SHA-256 of the signer's certificate, so that no other certificate with the same
    // key can stand for it.
    const std::unique_ptr<ESS_SIGNING_CERT_V2, TLiberarEss> Ess(
        OSSL_ESS_signing_cert_v2_new_init(EVP_sha256(), FCertificado.get(), nullptr, 0));
    if (!Ess) {
        throw Falhar("signing-certificate-v2");
    }
    unsigned char* Der = nullptr;
    const int TamanhoDer = i2d_ESS_SIGNING_CERT_V2(Ess.get(), &Der);
    if (TamanhoDer <= 0) {
        throw Falhar("signing-certificate-v2");
    }
    const int Acrescentado =
        CMS_signed_add1_attr_by_NID(Signatario, NID_id_smime_aa_signingCertificateV2, V_ASN1_SEQUENCE, Der, TamanhoDer);
    // The attribute holds its own copy, so the buffer is freed before the result is looked at and
    // a failure does not leak it.
    OPENSSL_free(Der);
    if (Acrescentado != 1) {
        throw Falhar("signing-certificate-v2");
    }
    // The content type and the digest of the signed bytes, and no signing time: the signature dictionary
    // holds the time a PAdES signature claims, and its baseline wants no second one in the CMS.
    std::array<unsigned char, EVP_MAX_MD_SIZE> Resumo{};
    // The document enters the signature only through this digest: the key signs the attributes,
    // and messageDigest ties them to Dados. The length -1 given with the content type says that
    // the value is an OpenSSL object, not a run of bytes.
    unsigned int TamanhoResumo = 0;
    if (EVP_Digest(Dados.data(), Dados.size(), Resumo.data(), &TamanhoResumo, EVP_sha256(), nullptr) != 1 ||
        CMS_signed_add1_attr_by_NID(Signatario, NID_pkcs9_contentType, V_ASN1_OBJECT, OBJ_nid2obj(NID_pkcs7_data),
                                    -1) != 1 ||
        CMS_signed_add1_attr_by_NID(Signatario, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING, Resumo.data(),
                                    static_cast<int>(TamanhoResumo)) != 1) {
        throw Falhar("atributos");
    }
    // Every attribute must be in place by now; one added later would be in the CMS but not under
    // the signature, and verification would fail.
    const std::string Atributos = AtributosAssinados(Signatario);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t TamanhoAssinatura = 0;
    // The attributes' and the signature's bytes, as OpenSSL takes them, are held in texts.
    // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast)
    if (!Contexto || EVP_DigestSignInit(Contexto.get(), nullptr, EVP_sha256(), nullptr, FChave.get()) != 1 ||
        EVP_DigestSign(Contexto.get(), nullptr, &TamanhoAssinatura,
                       reinterpret_cast<const unsigned char*>(Atributos.data()), Atributos.size()) != 1) {
        throw Falhar("assinatura");
    }
    // The first EVP_DigestSign call, without a buffer, gives only the maximum size; the second
    // writes the signature and sets the real one. An ECDSA P-256 key may announce 72 bytes and
    // write 70, so TamanhoAssinatura, not Valor.size(), is what gets stored.
    std::string Valor(TamanhoAssinatura, '\0');
    if (EVP_DigestSign(Contexto.get(), reinterpret_cast<unsigned char*>(Valor.data()), &TamanhoAssinatura,
                       reinterpret_cast<const unsigned char*>(Atributos.data()), Atributos.size()) != 1 ||
        ASN1_STRING_set(CMS_SignerInfo_get0_signature(Signatario), Valor.data(), static_cast<int>(TamanhoAssinatura)) !=
            1) {
        throw Falhar("assinatura");
    }
    // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
    unsigned char* Saida = nullptr;
    // The digest and signature are already set, so the structure is encoded as it stands, with no
    // finalising call.
    const int Tamanho = i2d_CMS_ContentInfo(Cms.get(), &Saida);
    if (Tamanho <= 0) {
        throw Falhar("codificação");
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): OpenSSL's bytes taken as a text's
    std::string Assinatura(reinterpret_cast<const char*>(Saida), static_cast<std::size_t>(Tamanho));
    OPENSSL_free(Saida);
    return Assinatura;
}
