// The company's signing certificate, an A1 certificate in a PKCS#12 file, checked before anything is written and
// then used to make the CMS signature of each receipt. The cryptography is all OpenSSL's.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>
#include <string>

class TCertificadoAssinatura {
public:
    // Opens Caminho with Senha. Raises Exception, naming the file and never the password, when it is no PKCS#12
    // file, the password is wrong, it holds no key or no certificate, the key is not the certificate's, the
    // certificate may not sign (no digital-signature key usage), or Agora lies outside its validity.
    static TCertificadoAssinatura Carregar(const std::string& Caminho, const std::string& Senha, std::time_t Agora);

    // The signer as people read it: the certificate subject's common name.
    const std::string& Nome() const { return FNome; }

    // Raises Exception, naming the file, when Agora lies outside the certificate's validity: a program that signs
    // for weeks after loading it asks again before each signature.
    void ExigirValidoEm(std::time_t Agora) const;

    // The detached CMS signature (DER) of Dados, as a PAdES baseline signature asks for it: SHA-256, the signer's
    // certificate and its chain included, the signed attributes content type, message digest and
    // signing-certificate-v2 (binding the signature to that certificate), and no signing time, which the PDF's
    // signature dictionary holds. Raises Exception when OpenSSL cannot make it.
    std::string Assinar(const std::string& Dados) const;

private:
    struct TLiberarChave {
        void operator()(EVP_PKEY* Chave) const noexcept { EVP_PKEY_free(Chave); }
    };
    struct TLiberarCertificado {
        void operator()(X509* Certificado) const noexcept { X509_free(Certificado); }
    };
    struct TLiberarCadeia {
        void operator()(STACK_OF(X509) * Cadeia) const noexcept { sk_X509_pop_free(Cadeia, X509_free); }
    };

    std::shared_ptr<EVP_PKEY> FChave;
    std::shared_ptr<X509> FCertificado;
    std::shared_ptr<STACK_OF(X509)> FCadeia;
    std::string FCaminho;
    std::string FNome;
};
