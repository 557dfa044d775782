/*
 * Rebuilds a receipt's PDF in memory: qpdf parses it, the optional archival step and signature
 * field change that one document, it is written once, and only those written bytes go to the
 * signer.
 */
#include "refhost/assinatura/ProcessamentoPdf.h"

#include <qpdf/QPDF.hh>

#include <stdexcept>

#include "platform/TObject.h"
#include "refhost/assinatura/PdfArquivamento.h"

TProcessadorPdf::TProcessadorPdf(std::optional<std::string> PerfilIcc, std::unique_ptr<TAssinadorPdf> Assinador)
    : FPerfilIcc(std::move(PerfilIcc)), FAssinador(std::move(Assinador))
{
}

std::string TProcessadorPdf::Processar(const std::string& Pdf)
{
    const std::string Agora = AgoraUtc();
    std::string Escrito;
    try {
        QPDF Documento;
        Documento.setSuppressWarnings(true);
        Documento.processMemoryFile("recibo.pdf", Pdf.data(), Pdf.size());
        if (FPerfilIcc) {
            TornarPdfA(Documento, *FPerfilIcc, Agora);
        }
        if (FAssinador) {
            FAssinador->PrepararCampo(Documento, Agora);
        }
        Escrito = EscreverPdf(Documento);
    } catch (const Exception&) {
        throw;
    } catch (const std::exception& Falha) {
        // Errors of type Exception pass unchanged above; others are wrapped with the steps that
        // were on, "(PDF/A, assinatura)" when both are.
        throw Exception(std::string("Não foi possível refazer o PDF (") + (FPerfilIcc ? "PDF/A" : "") +
                        (FPerfilIcc && FAssinador ? ", " : "") + (FAssinador ? "assinatura" : "") +
                        "): " + Falha.what() + ".");
    }
    return FAssinador ? FAssinador->Assinar(std::move(Escrito)) : Escrito;
}
