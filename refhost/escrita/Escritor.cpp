/*
 * Holds what print writers share whatever their format: ending a run once, wording that end for
 * people, creating a writer from a format's name and flushing the output. The three public endings
 * meet in one guarded step, which calls the format's own Encerrar with the situation, the failure
 * and the summary. Creation looks the name up in the table of formats and passes the model, form
 * and stream to the entry's Criar. A flush that fails becomes an exception.
 */
#include "refhost/escrita/Escritor.h"

#include <cerrno>

#include "host/Relatorio.h"
#include "platform/TObject.h"
#include "refhost/arquivos/ErroSistema.h"
#include "refhost/escrita/FluxoSaida.h"
#include "refhost/escrita/Formatos.h"
#include "refhost/leiaute/Formulario.h"
#include "refhost/leiaute/TextoVisivel.h"

TEscritor::~TEscritor() = default;

std::string TFimImpressao::Nota() const
{
    switch (Situacao) {
    case TSituacaoImpressao::Falhou: return "A impressão falhou: " + EscaparControles(Falha);
    case TSituacaoImpressao::Cancelada: return "A impressão foi cancelada pelo usuário.";
    case TSituacaoImpressao::Concluida: break;
    }
    return {};
}

std::optional<std::string> TFimImpressao::SemRecibos(int Paginas) const
{
    // The summary's text wins whatever Paginas is. Without it, 0 pages gives the general sentence
    // and 1 or more gives nothing.
    if (Resumo.SemRecibos()) {
        return Resumo.SemRecibos();
    }
    if (Paginas == 0) {
        return "Nenhum recibo foi impresso.";
    }
    return std::nullopt;
}

void TEscritor::Concluido(const TResumoImpressao& Resumo) { EncerrarUmaVez(TSituacaoImpressao::Concluida, {}, Resumo); }

void TEscritor::Falhou(const std::string& Mensagem, const TResumoImpressao& Resumo)
{
    EncerrarUmaVez(TSituacaoImpressao::Falhou, Mensagem, Resumo);
}

void TEscritor::Cancelado(const TResumoImpressao& Resumo) { EncerrarUmaVez(TSituacaoImpressao::Cancelada, {}, Resumo); }

void TEscritor::EncerrarUmaVez(TSituacaoImpressao Situacao, const std::string& Falha, const TResumoImpressao& Resumo)
{
    if (FEncerrado) {
        return;
    }
    // Marked first: a closing that failed half-way is not written again after what it left.
    FEncerrado = true;
    // The structure keeps references to Falha and Resumo, and Falha may be a temporary made by the
    // caller, so an Encerrar that needs either one later has to copy it.
    Encerrar({Situacao, Falha, Resumo});
}

void TEscritor::MensagemHost(int Tipo, const std::string& Texto) { Mensagem(Tipo, Texto); }

std::string NomeTipoMensagem(int Tipo)
{
    switch (Tipo) {
    case tmInformacao: return "informação";
    case tmAviso: return "aviso";
    case tmErro: return "erro";
    default: return "mensagem";
    }
}

std::unique_ptr<TEscritor> CriarEscritor(const std::string& Formato, const TModelo& Modelo,
                                         const TFormulario& Formulario, std::ostream& Saida, const std::string& Destino,
                                         bool Terminal)
{
    const TFormato* Achado = ProcurarFormato(Formato);
    return Achado != nullptr ? Achado->Criar({Modelo, Formulario, Saida, Destino, Terminal}) : nullptr;
}

std::unique_ptr<TEscritor> CriarEscritor(const std::string& Formato, const TModelo& Modelo, std::ostream& Saida,
                                         const std::string& Destino, bool Terminal)
{
    // Turned away here so that the placeholder form below is not handed to a format that lays out
    // its pages from one.
    if (LeiauteDoFormato(Formato) == TLeiaute::Formulario) {
        return nullptr;
    }
    // Static because the form must outlive the writer, which the caller goes on using after this
    // function returns. It is built on the first call that gets here and shared by later ones.
    static const TFormulario SemFormulario = TFormulario::DeTexto("", "(sem formulário)");
    return CriarEscritor(Formato, Modelo, SemFormulario, Saida, Destino, Terminal);
}

void Descarregar(std::ostream& Saida, const std::string& Destino)
{
    // A standard stream keeps no reason of its own: the failed write left it in errno, in this flush or, when the
    // stream failed already, in the write that failed it.
    if (Saida) {
        // Cleared so that a number left by some earlier, unrelated call is not reported as the
        // reason this flush failed. A stream that had already failed skips this block and keeps
        // errno as it was.
        errno = 0;
        Saida.flush();
        if (Saida) {
            return;
        }
    }
    // A stream of ours knows the reason of the write that failed; errno may have changed since.
    const auto* Fluxo = dynamic_cast<const TFluxoSaida*>(&Saida);
    // A reason of 0 counts as unknown: the stream's own gives way to errno, and if that is 0 too
    // the message ends after Destino with no reason.
    const int Erro = Fluxo != nullptr && Fluxo->ErroDaEscrita() != 0 ? Fluxo->ErroDaEscrita() : errno;
    throw Exception("Não foi possível escrever " + Destino + (Erro != 0 ? ": " + DescricaoErro(Erro) : std::string()) +
                    ".");
}
