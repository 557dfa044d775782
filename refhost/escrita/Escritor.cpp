#include "refhost/escrita/Escritor.h"

#include <cerrno>

#include "host/Relatorio.h"
#include "platform/TObject.h"
#include "refhost/arquivos/ErroSistema.h"
#include "refhost/escrita/EscritorHtml.h"
#include "refhost/escrita/EscritorJsonl.h"
#include "refhost/escrita/EscritorNenhum.h"
#include "refhost/escrita/EscritorPdf.h"
#include "refhost/escrita/EscritorTexto.h"
#include "refhost/escrita/FluxoSaida.h"
#include "refhost/leiaute/Formulario.h"

TEscritor::~TEscritor() = default;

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
    if (Formato == "texto") {
        return std::make_unique<TEscritorTexto>(Modelo, Saida, Destino, Terminal);
    }
    if (Formato == "html") {
        return std::make_unique<TEscritorHtml>(Formulario, Saida, Destino);
    }
    if (Formato == "pdf") {
        return std::make_unique<TEscritorPdf>(Formulario, Saida, Destino);
    }
    if (Formato == "jsonl") {
        return std::make_unique<TEscritorJsonl>(Saida, Destino);
    }
    if (Formato == "nenhum") {
        return std::make_unique<TEscritorNenhum>();
    }
    return nullptr;
}

std::unique_ptr<TEscritor> CriarEscritor(const std::string& Formato, const TModelo& Modelo, std::ostream& Saida,
                                         const std::string& Destino, bool Terminal)
{
    if (Formato == "pdf" || Formato == "html") {
        return nullptr;
    }
    static const TFormulario SemFormulario = TFormulario::DeTexto("", "(sem formulário)");
    return CriarEscritor(Formato, Modelo, SemFormulario, Saida, Destino, Terminal);
}

void Descarregar(std::ostream& Saida, const std::string& Destino)
{
    // A standard stream keeps no reason of its own: the failed write left it in errno, in this flush or, when the
    // stream failed already, in the write that failed it.
    if (Saida) {
        errno = 0;
        Saida.flush();
        if (Saida) {
            return;
        }
    }
    // A stream of ours knows the reason of the write that failed; errno may have changed since.
    const auto* Fluxo = dynamic_cast<const TFluxoSaida*>(&Saida);
    const int Erro = Fluxo != nullptr && Fluxo->ErroDaEscrita() != 0 ? Fluxo->ErroDaEscrita() : errno;
    throw Exception("Não foi possível escrever " + Destino + (Erro != 0 ? ": " + DescricaoErro(Erro) : std::string()) +
                    ".");
}
