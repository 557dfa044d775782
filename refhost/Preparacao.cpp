#include "refhost/Preparacao.h"

#include <unistd.h>

#include <openssl/crypto.h>

#include <ctime>
#include <new>
#include <optional>
#include <utility>

#include "platform/Formatacao.h"
#include "refhost/BancoExemplo.h"
#include "refhost/ParametrosRelatorio.h"
#include "refhost/Relato.h"
#include "refhost/VerificacaoPrevia.h"
#include "refhost/arquivos/ArquivosLidos.h"
#include "refhost/arquivos/Caminhos.h"
#include "refhost/arquivos/IdentidadeArquivos.h"
#include "refhost/assinatura/AssinaturaPdf.h"
#include "refhost/assinatura/CaixaAssinatura.h"
#include "refhost/assinatura/CertificadoAssinatura.h"
#include "refhost/assinatura/PdfArquivamento.h"
#include "refhost/assinatura/ProcessamentoPdf.h"
#include "refhost/assinatura/SenhaCertificado.h"
#include "refhost/escrita/Formatos.h"

TProblemas ProblemasDaLinha(const TLinhaComando& Comando)
{
    TProblemas Problemas;
    for (const std::string& Problema : Comando.Problemas) {
        Problemas.Anotar(Problema);
    }
    return Problemas;
}

namespace {

// The form description serves pdf and html; the other formats take it only when the user names one, so that a
// mistake in it is still told.
TFormulario CarregarFormulario(const TOpcoes& Opcoes, const std::string& Formato)
{
    if (Opcoes.Formulario) {
        return TFormulario::Carregar(*Opcoes.Formulario);
    }
    if (LeiauteDoFormato(Formato) == TLeiaute::Formulario) {
        return TFormulario::Carregar(FormularioPadrao());
    }
    return TFormulario::DeTexto("", "(sem formulário)");
}

std::map<std::string, std::string> ParametrosIniciais(const TOpcoes& Opcoes)
{
    auto Parametros = ParametrosPadrao();
    for (const auto& [Nome, Valor] : Opcoes.Parametros) {
        Parametros[Nome] = Valor;
    }
    return Parametros;
}

// The files the run reads, loaded; each absent when it could not be (its problem is told) or was not looked at.
struct TEntradas {
    std::unique_ptr<TBanco> Banco;
    std::optional<TModelo> Modelo;
    std::optional<TFormulario> Formulario;
    std::unique_ptr<TModulo> Modulo;
};

// What depends on an option whose value was refused is not loaded: the sample database or the default template
// would stand for nothing the user asked for.
TEntradas CarregarEntradas(const TLinhaComando& Comando, TProblemas& Problemas)
{
    const TOpcoes& Opcoes = Comando.Opcoes;
    const std::string Formato = Comando.Recusada("--formato") ? "nenhum" : Opcoes.Formato;
    TEntradas Entradas;
    if (!Comando.Recusada("--banco") && !Comando.Recusada("--consulta")) {
        if (auto Aberto =
                Problemas.Tentar([&] { return AbrirBanco(Opcoes.Banco ? *Opcoes.Banco : PrepararBancoExemplo()); })) {
            Entradas.Banco = std::move(*Aberto);
        }
    }
    if (!Comando.Recusada("--modelo")) {
        Entradas.Modelo = Problemas.Tentar([&] { return CarregarModeloDaImpressao(Opcoes.Modelo, Formato); });
    }
    if (!Comando.Recusada("--formulario")) {
        Entradas.Formulario = Problemas.Tentar([&] { return CarregarFormulario(Opcoes, Formato); });
    }
    if (!Comando.Recusada("--plugin")) {
        if (auto Carregado =
                Problemas.Tentar([&] { return std::make_unique<TModulo>(Opcoes.Plugin.value_or(ModuloPadrao())); })) {
            Entradas.Modulo = std::move(*Carregado);
        }
    }
    return Entradas;
}

// The main query, opened and counted, so that a query whose count fails is refused before anything is written.
std::unique_ptr<TDataSet> AbrirPrincipal(TBanco& Banco, const std::string& Consulta,
                                         const std::map<std::string, std::string>& Parametros)
{
    try {
        std::unique_ptr<TDataSet> Dados = Banco.AbrirConsulta(Consulta, ParametrosParaConsulta(Parametros).get());
        Dados->RecordCount();
        return Dados;
    } catch (const Exception& Falha) {
        // The checks passed and the run failed as it started (a connection dropped, a query that fails only when it
        // runs): the user learns that no receipt was written.
        throw Exception(Falha.Message() + " Nada foi escrito.");
    }
}

// Every file the run reads: no output may be one of them.
std::vector<TArquivoLido> EntradasDaImpressao(const TOpcoes& Opcoes, const TBanco* Banco)
{
    std::vector<TArquivoLido> Lidos = ArquivosLidos(Opcoes, Banco != nullptr ? Banco->ArquivoDoBanco() : std::string());
    for (const auto& [Papel, Caminho] : {std::pair{"o certificado de --assinar", &Opcoes.Assinar},
                                         std::pair{"o arquivo de senha do certificado", &Opcoes.SenhaArquivo}}) {
        if (*Caminho) {
            Lidos.push_back({Papel, **Caminho});
        }
    }
    return Lidos;
}

// An output that is one of the inputs, or that could not be written whole, is one more problem of the preflight.
void ExigirSaidaSegura(const TLinhaComando& Comando, const std::vector<TArquivoLido>& Lidos, TProblemas& Problemas)
{
    const TOpcoes& Opcoes = Comando.Opcoes;
    Problemas.Tentar([&] {
        if (Comando.Recusada("--saida") || Comando.Recusada("--saida-pasta")) {
            return true;
        }
        if (Opcoes.SaidaPasta) {
            return true;  // the folder's files are checked with the data set that names them
        }
        if (Opcoes.Saida) {
            ExigirSaidaDistinta(IdentificarArquivo(*Opcoes.Saida), "em '" + *Opcoes.Saida + "'", Lidos);
            ExigirSaidaGravavel(*Opcoes.Saida);
        } else {
            ExigirSaidaDistinta(IdentificarDescritor(STDOUT_FILENO), "na saída padrão", Lidos);
        }
        return true;
    });
}

// What each PDF goes through once written, for --pdfa and --assinar: nothing when neither is asked for or when the
// preflight has a problem; the sRGB profile, the certificate and the form's box 57 are checked here.
TEscritorPasta::TProcessar PrepararProcessamentoPdf(const TOpcoes& Opcoes, const std::optional<TFormulario>& Formulario,
                                                    TProblemas& Problemas)
{
    std::optional<std::string> Perfil;
    if (Opcoes.PdfA) {
        Perfil = Problemas.Tentar([] { return LerPerfilSrgb(PerfilSrgbPadrao()); });
    }
    std::shared_ptr<const TCertificadoAssinatura> Certificado;
    std::optional<TLugarAssinatura> AreaAssinatura;
    if (Opcoes.Assinar) {
        Problemas.Tentar([&] {
            std::string Senha = LerSenhaCertificado(Opcoes.SenhaArquivo);
            Certificado = std::make_shared<const TCertificadoAssinatura>(
                TCertificadoAssinatura::Carregar(*Opcoes.Assinar, Senha, std::time(nullptr)));
            OPENSSL_cleanse(Senha.data(), Senha.size());
            return true;
        });
        if (Formulario) {
            AreaAssinatura = AreaDaAssinatura(*Formulario);
            if (!AreaAssinatura) {
                Problemas.Anotar("O formulário '" + Formulario->Nome() +
                                 "' não tem a caixa 57, onde a assinatura de --assinar é mostrada.");
            }
        }
    }
    if (!(Perfil || Certificado) || !Problemas.Vazia()) {
        return nullptr;
    }
    std::unique_ptr<TAssinadorPdf> Assinador;
    if (Certificado && AreaAssinatura && Formulario) {
        Assinador = std::make_unique<TAssinadorPdf>(*Certificado, *AreaAssinatura, Formulario->Fonte());
    }
    auto Processador = std::make_shared<TProcessadorPdf>(Perfil, std::move(Assinador));
    // The certificate lives as long as the signer that reads it.
    return [Processador, Certificado](const std::string& Pdf) { return Processador->Processar(Pdf); };
}

// The checks in the order a user would fix them: the command line's problems first, then those of the files it
// names, the database's, the output's and the PDFs'. Then what only a clean preflight may do: open the main query,
// the output file and the folder.
std::variant<TImpressaoPreparada, TRecusa> Preparar(const TLinhaComando& Comando)
{
    const TOpcoes& Opcoes = Comando.Opcoes;
    std::map<std::string, std::string> Parametros = ParametrosIniciais(Opcoes);
    TProblemas Problemas = ProblemasDaLinha(Comando);
    TEntradas Entradas = CarregarEntradas(Comando, Problemas);
    std::optional<TDescricaoConsulta> Principal;
    if (Entradas.Banco) {
        Principal = VerificarBanco(*Entradas.Banco, Opcoes.Consulta, Entradas.Modelo ? &*Entradas.Modelo : nullptr,
                                   Entradas.Formulario ? &*Entradas.Formulario : nullptr, Parametros, Problemas);
    }
    // An output that is one of the inputs is one more problem, told with the others before anything is opened.
    const std::vector<TArquivoLido> Lidos = EntradasDaImpressao(Opcoes, Entradas.Banco.get());
    ExigirSaidaSegura(Comando, Lidos, Problemas);
    TEscritorPasta::TProcessar ProcessarPdf = PrepararProcessamentoPdf(Opcoes, Entradas.Formulario, Problemas);
    // Whatever could not be loaded had its problem told, so a clean preflight has every input.
    if (!Problemas.Vazia() || !Entradas.Banco || !Entradas.Modelo || !Entradas.Formulario || !Entradas.Modulo ||
        !Principal) {
        return TRecusa{Problemas.Mensagem(), !Comando.Problemas.empty()};
    }

    std::unique_ptr<TDataSet> Dados = AbrirPrincipal(*Entradas.Banco, Opcoes.Consulta, Parametros);
    std::vector<std::string> AvisosDeAcesso = Entradas.Banco->AvisosDeAcesso();
    std::unique_ptr<TSaidaArquivo> Arquivo;
    if (Opcoes.Saida) {
        Arquivo = std::make_unique<TSaidaArquivo>(*Opcoes.Saida);
    }
    if (Opcoes.SaidaPasta) {
        VerificarPastaRecibos(*Opcoes.SaidaPasta, ExtensaoDoFormato(Opcoes.Formato), Opcoes.Substituir, *Dados, Lidos);
        CriarPastaRecibos(*Opcoes.SaidaPasta);
    }
    return TImpressaoPreparada{Opcoes,
                               std::move(Parametros),
                               std::move(Entradas.Banco),
                               std::move(*Principal),
                               std::move(Dados),
                               std::move(*Entradas.Modelo),
                               std::move(*Entradas.Formulario),
                               std::move(Entradas.Modulo),
                               std::move(AvisosDeAcesso),
                               std::move(Arquivo),
                               std::move(ProcessarPdf)};
}

}  // namespace

std::variant<TImpressaoPreparada, TRecusa> PrepararImpressao(const TLinhaComando& Comando)
{
    DefinirFormatoNumeros({Comando.Opcoes.Decimal, Comando.Opcoes.Milhar});
    try {
        return Preparar(Comando);
    } catch (const Exception& Falha) {
        return TRecusa{Falha.Message()};
    } catch (const std::bad_alloc&) {
        return TRecusa{std::string(MemoriaInsuficiente) + " para preparar a impressão."};
    } catch (const std::exception& Falha) {
        return TRecusa{Falha.what()};
    }
}
