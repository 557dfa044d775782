#include "refhost/servir/Servidor.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <semaphore>
#include <thread>
#include <utility>

#include "platform/TObject.h"
#include "refhost/Relato.h"
#include "refhost/VerificacaoPrevia.h"
#include "refhost/escrita/EscritorJsonl.h"
#include "refhost/leiaute/TextoVisivel.h"
#include "refhost/servir/Acesso.h"
#include "refhost/servir/PaginasPrevia.h"
#include "refhost/servir/Recursos.h"

namespace {

// The page itself: scripts, styles, requests, frames and forms of its own origin only, never inside another
// site's frame.
constexpr const char* PoliticaPagina =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "frame-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
// A preview is the html format's own document, whose boxes are placed by style attributes: styles of its own, no
// script, no request, shown only in the page's frame, as a sandbox with an origin of its own.
constexpr const char* PoliticaPrevia =
    "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; frame-ancestors 'self'; "
    "sandbox";

// A request's body holds a query's name, its parameters and the contracts ticked, each a part of its own of
// about a hundred bytes: a list's 5 000 fit.
constexpr std::size_t TamanhoMaximoPedido = std::size_t{1024} * 1024;
constexpr std::size_t MaximoParametros = 64;
constexpr std::size_t TamanhoMaximoValor = 1000;
// What the server keeps of the previews it made, for the page's frame to fetch: the newest first, within both.
constexpr std::size_t MaximoPrevias = 64;
constexpr std::size_t BytesMaximosPrevias = std::size_t{128} * 1024 * 1024;

// A request that cannot be taken, with the status that says why and the text the page shows.
struct TRecusa {
    int Status;
    std::string Texto;
};

std::string ListaJson(const std::vector<std::string>& Itens)
{
    std::string Json = "[";
    for (const std::string& Item : Itens) {
        if (Json.size() > 1) {
            Json += ',';
        }
        AcrescentarTextoJson(Json, Item);
    }
    return Json + "]";
}

// A refusal as nrwhost tells it on stderr, whole, and its problems one by one.
std::string RecusaJson(const std::vector<std::string>& Problemas)
{
    TProblemas Lista;
    for (const std::string& Problema : Problemas) {
        Lista.Anotar(Problema);
    }
    return "{\"recusa\":" + TextoJson("nrwhost: " + EscaparControles(Lista.Mensagem())) +
           ",\"problemas\":" + ListaJson(Problemas) + "}";
}

void ResponderJson(httplib::Response& Resposta, int Status, const std::string& Json)
{
    Resposta.status = Status;
    Resposta.set_content(Json, "application/json; charset=utf-8");
}

void ResponderRecusa(httplib::Response& Resposta, const TRecusa& Recusa)
{
    ResponderJson(Resposta, Recusa.Status, "{\"erro\":" + TextoJson(Recusa.Texto) + "}");
}

// Every value of a field, whether the page sent the form as multipart or url-encoded.
std::vector<std::string> Campos(const httplib::Request& Pedido, const std::string& Nome)
{
    std::vector<std::string> Valores;
    const auto [Inicio, Fim] = Pedido.files.equal_range(Nome);
    for (auto I = Inicio; I != Fim; ++I) {
        Valores.push_back(I->second.content);
    }
    const auto [InicioP, FimP] = Pedido.params.equal_range(Nome);
    for (auto I = InicioP; I != FimP; ++I) {
        Valores.push_back(I->second);
    }
    return Valores;
}

std::string Campo(const httplib::Request& Pedido, const std::string& Nome)
{
    const std::vector<std::string> Valores = Campos(Pedido, Nome);
    return Valores.empty() ? std::string() : Valores.front();
}

// The clerk's request from the page's form: consulta, param (NOME=VALOR, repeatable), and selecao=escolhidos with
// contrato (EMPRESA|CONTRATO|COMPLEMENTAR, repeatable) when only some contracts are wanted. A parameter left empty
// in the form is not given, as on the command line.
TPedidoImpressao LerPedido(const httplib::Request& Pedido)
{
    TPedidoImpressao Lido;
    Lido.Consulta = Campo(Pedido, "consulta");
    if (Lido.Consulta.empty() || Lido.Consulta.size() > 128) {
        throw TRecusa{400, "Escolha a consulta."};
    }
    const std::vector<std::string> Parametros = Campos(Pedido, "param");
    if (Parametros.size() > MaximoParametros) {
        throw TRecusa{413, "Parâmetros demais no pedido."};
    }
    for (const std::string& Parametro : Parametros) {
        const std::size_t Igual = Parametro.find('=');
        if (Igual == std::string::npos || Parametro.size() - Igual - 1 > TamanhoMaximoValor) {
            throw TRecusa{400, "Parâmetro malformado no pedido."};
        }
        if (Igual + 1 < Parametro.size()) {
            Lido.Parametros.emplace_back(Parametro.substr(0, Igual), Parametro.substr(Igual + 1));
        }
    }
    if (Campo(Pedido, "selecao") == "escolhidos") {
        std::set<TChaveContrato> Escolhidos;
        for (const std::string& Contrato : Campos(Pedido, "contrato")) {
            const std::size_t A = Contrato.find('|');
            const std::size_t B = A == std::string::npos ? A : Contrato.find('|', A + 1);
            if (B == std::string::npos) {
                throw TRecusa{400, "Contrato malformado no pedido."};
            }
            Escolhidos.insert({Contrato.substr(0, A), Contrato.substr(A + 1, B - A - 1), Contrato.substr(B + 1)});
        }
        if (Escolhidos.empty()) {
            throw TRecusa{400, "Escolha ao menos um contrato."};
        }
        if (Escolhidos.size() > TServicoImpressao::MaximoContratosListados) {
            throw TRecusa{413, "Contratos demais no pedido."};
        }
        Lido.Contratos = std::move(Escolhidos);
    }
    return Lido;
}

std::string TipoJson(TTipoParametro Tipo)
{
    switch (Tipo) {
    case TTipoParametro::Inteiro: return "\"inteiro\"";
    case TTipoParametro::Data: return "\"data\"";
    case TTipoParametro::Texto: break;
    }
    return "\"texto\"";
}

std::string ConsultasJson(const std::vector<TConsultaPrincipal>& Consultas)
{
    std::string Json = "{\"consultas\":[";
    for (std::size_t I = 0; I < Consultas.size(); ++I) {
        Json += I == 0 ? "{\"nome\":" : ",{\"nome\":";
        AcrescentarTextoJson(Json, Consultas[I].Nome);
        Json += ",\"parametros\":[";
        for (std::size_t J = 0; J < Consultas[I].Parametros.size(); ++J) {
            Json += J == 0 ? "{\"nome\":" : ",{\"nome\":";
            AcrescentarTextoJson(Json, Consultas[I].Parametros[J].Nome);
            Json += ",\"tipo\":" + TipoJson(Consultas[I].Parametros[J].Tipo) + "}";
        }
        Json += "]}";
    }
    return Json + "]}";
}

std::string ContratosJson(const TListaContratos& Lista)
{
    if (!Lista.Problemas.empty()) {
        return RecusaJson(Lista.Problemas);
    }
    std::string Json = "{\"contratos\":[";
    for (std::size_t I = 0; I < Lista.Contratos.size(); ++I) {
        const TContratoSelecionado& C = Lista.Contratos[I];
        Json += I == 0 ? "{\"empresa\":" : ",{\"empresa\":";
        AcrescentarTextoJson(Json, C.Chave.Empresa);
        Json += ",\"contrato\":";
        AcrescentarTextoJson(Json, C.Chave.Contrato);
        Json += ",\"complementar\":";
        AcrescentarTextoJson(Json, C.Chave.Complementar);
        Json += ",\"nome\":";
        AcrescentarTextoJson(Json, C.Nome);
        Json += ",\"dataRescisao\":";
        AcrescentarTextoJson(Json, C.DataRescisao);
        Json += ",\"liquido\":";
        AcrescentarTextoJson(Json, C.ValorLiquido);
        Json += "}";
    }
    Json += "],\"omitidos\":" + std::to_string(Lista.Omitidos);
    if (Lista.SemRecibos) {
        Json += ",\"semRecibos\":" + TextoJson(*Lista.SemRecibos);
    }
    return Json + "}";
}

// What the page shows of a run beside its document: the messages grouped, how it ended, the counts.
std::string ResultadoJson(const TImpressao& Impressao, const std::string& Documento)
{
    if (!Impressao.Problemas.empty()) {
        return RecusaJson(Impressao.Problemas);
    }
    std::string Json = "{\"mensagens\":" + ListaJson(Impressao.Mensagens);
    Json += ",\"recibos\":" + std::to_string(Impressao.Recibos) + ",\"copias\":" + std::to_string(Impressao.Copias);
    if (!Documento.empty()) {
        Json += ",\"documento\":" + TextoJson(Documento);
    }
    if (Impressao.SemRecibos) {
        Json += ",\"semRecibos\":" + TextoJson(*Impressao.SemRecibos);
    }
    if (Impressao.Falha) {
        Json += ",\"falha\":" + TextoJson(*Impressao.Falha);
    }
    return Json + "}";
}

// A name for what is downloaded from the query's: letters, digits and dashes only; the extension is added.
std::string NomeDoDownload(const std::string& Consulta)
{
    std::string Nome = "recibos-";
    for (const char C : Consulta) {
        const bool Simples = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-';
        Nome += Simples ? C : '_';
    }
    return Nome;
}

// A run's file as a download, or, when it was refused or failed, what the page shows instead.
void ResponderArquivo(httplib::Response& Resposta, const TImpressao& Impressao, const std::string& Nome,
                      const char* Tipo)
{
    if (!Impressao.Problemas.empty() || Impressao.Falha) {
        ResponderJson(Resposta, Impressao.Problemas.empty() ? 500 : 422, ResultadoJson(Impressao, ""));
        return;
    }
    Resposta.set_header("Content-Disposition", "attachment; filename=\"" + Nome + "\"");
    Resposta.set_content(Impressao.Documento, Tipo);
}

// The previews made, for the page's frame to fetch sheet by sheet by a name nobody can guess; the oldest go first.
class TPrevias {
public:
    std::string Guardar(TDocumentoPaginado Documento)
    {
        std::string Nome = GerarToken().substr(0, 32);
        auto Guardado = std::make_shared<const TDocumentoPaginado>(std::move(Documento));
        const std::lock_guard<std::mutex> Trava(FTrava);
        FBytes += Guardado->Bytes();
        FDocumentos.emplace_back(Nome, std::move(Guardado));
        while (FDocumentos.size() > MaximoPrevias || (FBytes > BytesMaximosPrevias && FDocumentos.size() > 1)) {
            FBytes -= FDocumentos.front().second->Bytes();
            FDocumentos.pop_front();
        }
        return Nome;
    }

    // Shared, so that a preview pushed out while its page is being sent stays whole until it is sent.
    std::shared_ptr<const TDocumentoPaginado> Ler(const std::string& Nome) const
    {
        const std::lock_guard<std::mutex> Trava(FTrava);
        for (const auto& [Guardado, Documento] : FDocumentos) {
            if (IguaisEmTempoConstante(Guardado, Nome)) {
                return Documento;
            }
        }
        return nullptr;
    }

private:
    mutable std::mutex FTrava;
    std::deque<std::pair<std::string, std::shared_ptr<const TDocumentoPaginado>>> FDocumentos;
    std::size_t FBytes = 0;
};

}  // namespace

struct TServidor::TImpl {
    const TServicoImpressao& Servico;
    TConfiguracaoServidor Configuracao;
    std::ostream* Registro;
    std::mutex TravaRegistro;
    httplib::Server Http;
    int Porta = 0;
    std::vector<std::string> Hosts;
    std::counting_semaphore<1024> Vagas;
    TPrevias Previas;
    std::atomic<bool> Terminou{false};  // Servir has returned

    TImpl(const TServicoImpressao& S, TConfiguracaoServidor C, std::ostream* R)
        : Servico(S),
          Configuracao(std::move(C)),
          Registro(R),
          Vagas(static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(Configuracao.ImpressoesSimultaneas, 1, 1024)))
    {
    }

    bool Autenticado(const httplib::Request& Pedido) const
    {
        const std::optional<std::string> Cookie = ValorCookie(Pedido.get_header_value("Cookie"), NomeCookieAcesso);
        return Cookie && IguaisEmTempoConstante(*Cookie, Configuracao.Token);
    }

    // Before any route: the Host named, then the token (from the address once, then the cookie), then, for a
    // request that changes something, that it comes from the page itself.
    httplib::Server::HandlerResponse Filtrar(const httplib::Request& Pedido, httplib::Response& Resposta)
    {
        const std::string Host = Pedido.get_header_value("Host");
        if (std::find(Hosts.begin(), Hosts.end(), Host) == Hosts.end()) {
            Resposta.status = 421;
            Resposta.set_content("Endereço não reconhecido por este servidor.\n", "text/plain; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (Pedido.method == "GET" && Pedido.path == "/" && Pedido.has_param("acesso")) {
            if (!IguaisEmTempoConstante(Pedido.get_param_value("acesso"), Configuracao.Token)) {
                Negar(Resposta);
                return httplib::Server::HandlerResponse::Handled;
            }
            // The token leaves the address bar and the history at once; the cookie carries it from now on.
            Resposta.set_header("Set-Cookie", CookieDeAcesso(Configuracao.Token));
            Resposta.set_redirect("/", 303);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!Autenticado(Pedido)) {
            Negar(Resposta);
            return httplib::Server::HandlerResponse::Handled;
        }
        const bool Muda = Pedido.method != "GET" && Pedido.method != "HEAD";
        if (Muda) {
            const auto Cabecalho = [&](const char* Nome) -> std::optional<std::string> {
                return Pedido.has_header(Nome) ? std::optional(Pedido.get_header_value(Nome)) : std::nullopt;
            };
            if (Pedido.method != "POST" ||
                !PedidoDaPropriaPagina(Cabecalho("Origin"), Cabecalho("Sec-Fetch-Site"), Hosts)) {
                ResponderRecusa(Resposta, {403, "Pedido recusado: só a própria página pode pedir impressões."});
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    static void Negar(httplib::Response& Resposta)
    {
        Resposta.status = 403;
        Resposta.set_content(
            "Acesso negado: abra o endereço com o código de acesso que 'nrwhost servir' mostrou ao iniciar.\n",
            "text/plain; charset=utf-8");
    }

    // A print run, when a place is free within the wait; the run's own failures come back in its result.
    template <class TTrabalho>
    void ComVaga(httplib::Response& Resposta, TTrabalho&& Trabalho)
    {
        if (!Vagas.try_acquire_for(std::chrono::seconds(Configuracao.EsperaMaxima))) {
            ResponderRecusa(Resposta, {503, "Muitas impressões ao mesmo tempo; tente de novo em instantes."});
            return;
        }
        struct TDevolver {
            std::counting_semaphore<1024>& S;
            ~TDevolver() { S.release(); }
        } Devolver{Vagas};
        try {
            Trabalho();
        } catch (const TRecusa& Recusa) {
            ResponderRecusa(Resposta, Recusa);
        } catch (const Exception& Falha) {
            ResponderRecusa(Resposta, {500, Falha.Message()});
        } catch (const std::bad_alloc&) {
            ResponderRecusa(Resposta, {503, "memória insuficiente"});
        } catch (const std::exception& Falha) {
            ResponderRecusa(Resposta, {500, Falha.what()});
        }
    }

    void Rotas()
    {
        Http.Get("/", [](const httplib::Request&, httplib::Response& Resposta) {
            Resposta.set_content(std::string(PaginaHtml()), "text/html; charset=utf-8");
        });
        Http.Get("/recursos/pagina.css", [](const httplib::Request&, httplib::Response& Resposta) {
            Resposta.set_content(std::string(EstiloCss()), "text/css; charset=utf-8");
        });
        Http.Get("/recursos/pagina.js", [](const httplib::Request&, httplib::Response& Resposta) {
            Resposta.set_content(std::string(ScriptJs()), "text/javascript; charset=utf-8");
        });
        Http.Get("/api/consultas", [this](const httplib::Request&, httplib::Response& Resposta) {
            ComVaga(Resposta, [&] { ResponderJson(Resposta, 200, ConsultasJson(Servico.Consultas())); });
        });
        Http.Post("/api/contratos", [this](const httplib::Request& Pedido, httplib::Response& Resposta) {
            ComVaga(Resposta, [&] {
                const TListaContratos Lista = Servico.Contratos(LerPedido(Pedido));
                ResponderJson(Resposta, Lista.Problemas.empty() ? 200 : 422, ContratosJson(Lista));
            });
        });
        Http.Post("/api/previa", [this](const httplib::Request& Pedido, httplib::Response& Resposta) {
            ComVaga(Resposta, [&] {
                const TImpressao Impressao = Servico.Imprimir(LerPedido(Pedido), "html");
                if (!Impressao.Problemas.empty()) {
                    ResponderJson(Resposta, 422, ResultadoJson(Impressao, ""));
                    return;
                }
                TDocumentoPaginado Paginado(Impressao.Documento);
                const std::size_t Paginas = Paginado.Paginas();
                const std::string Documento = "/previa/" + Previas.Guardar(std::move(Paginado));
                std::string Json = ResultadoJson(Impressao, Documento);
                Json.insert(Json.size() - 1, ",\"paginas\":" + std::to_string(Paginas));
                ResponderJson(Resposta, 200, Json);
            });
        });
        Http.Get(R"(/previa/([0-9a-f]{32})/([0-9]{1,6}))",
                 [this](const httplib::Request& Pedido, httplib::Response& Resposta) {
                     const auto Documento = Previas.Ler(Pedido.matches[1]);
                     const std::size_t Pagina = std::stoul(Pedido.matches[2]);
                     if (!Documento || Pagina == 0 || Pagina > Documento->Paginas()) {
                         Resposta.status = 404;
                         Resposta.set_content("Esta pré-visualização não está mais guardada; peça outra.\n",
                                              "text/plain; charset=utf-8");
                         return;
                     }
                     Resposta.headers.erase("Content-Security-Policy");
                     Resposta.headers.erase("X-Frame-Options");
                     Resposta.set_header("Content-Security-Policy", PoliticaPrevia);
                     Resposta.set_header("X-Frame-Options", "SAMEORIGIN");
                     Resposta.set_content(Documento->Pagina(Pagina - 1), "text/html; charset=utf-8");
                 });
        Http.Post("/api/pdf", [this](const httplib::Request& Pedido, httplib::Response& Resposta) {
            ComVaga(Resposta, [&] {
                const TPedidoImpressao Lido = LerPedido(Pedido);
                ResponderArquivo(Resposta, Servico.Imprimir(Lido, "pdf"), NomeDoDownload(Lido.Consulta) + ".pdf",
                                 "application/pdf");
            });
        });
        Http.Post("/api/por-contrato", [this](const httplib::Request& Pedido, httplib::Response& Resposta) {
            ComVaga(Resposta, [&] {
                const TPedidoImpressao Lido = LerPedido(Pedido);
                const std::string Nome = NomeDoDownload(Lido.Consulta);
                ResponderArquivo(Resposta, Servico.ImprimirPorContrato(Lido, Nome), Nome + ".zip", "application/zip");
            });
        });
        // Whether the PDFs are signed, and by whom, for the page to say so beside its buttons.
        Http.Get("/api/assinatura", [this](const httplib::Request&, httplib::Response& Resposta) {
            const std::optional<std::string> Assinante = Servico.Assinante();
            ResponderJson(Resposta, 200,
                          "{\"assinante\":" + (Assinante ? TextoJson(*Assinante) : std::string("null")) + "}");
        });
    }

    void Registrar(const httplib::Request& Pedido, const httplib::Response& Resposta)
    {
        if (Registro == nullptr) {
            return;
        }
        // The path only: the query string of the first request holds the token.
        const std::lock_guard<std::mutex> Trava(TravaRegistro);
        Informar(*Registro, Pedido.method + ' ' + Pedido.path.substr(0, 200) + ' ' + std::to_string(Resposta.status));
    }
};

TServidor::TServidor(const TServicoImpressao& Servico, TConfiguracaoServidor Configuracao, std::ostream* Registro)
    : FImpl(std::make_unique<TImpl>(Servico, std::move(Configuracao), Registro))
{
    TImpl& I = *FImpl;
    I.Http.set_default_headers({
        {"Content-Security-Policy", PoliticaPagina},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
    });
    I.Http.set_payload_max_length(TamanhoMaximoPedido);
    I.Http.set_read_timeout(std::chrono::seconds(10));
    // A thread per clerk at once, enough for a busy office; print runs are bounded apart, by the places.
    // The library takes the queue it is given and deletes it when it stops.
    I.Http.new_task_queue = [] { return new httplib::ThreadPool(24); };  // NOLINT(cppcoreguidelines-owning-memory)
    I.Http.set_pre_routing_handler(
        [&I](const httplib::Request& Pedido, httplib::Response& Resposta) { return I.Filtrar(Pedido, Resposta); });
    I.Http.set_logger(
        [&I](const httplib::Request& Pedido, const httplib::Response& Resposta) { I.Registrar(Pedido, Resposta); });
    I.Http.set_error_handler([](const httplib::Request&, httplib::Response& Resposta) {
        if (Resposta.body.empty()) {
            Resposta.set_content(Resposta.status == 404 ? "Não encontrado.\n" : "Pedido recusado.\n",
                                 "text/plain; charset=utf-8");
        }
    });
    I.Rotas();
    if (I.Configuracao.Porta == 0) {
        I.Porta = I.Http.bind_to_any_port(I.Configuracao.Endereco);
    } else {
        I.Porta = I.Http.bind_to_port(I.Configuracao.Endereco, I.Configuracao.Porta) ? I.Configuracao.Porta : -1;
    }
    if (I.Porta <= 0) {
        throw Exception("Não foi possível servir em " + I.Configuracao.Endereco +
                        (I.Configuracao.Porta == 0 ? "" : ", porta " + std::to_string(I.Configuracao.Porta)) +
                        ": o endereço não é desta máquina ou a porta está em uso.");
    }
    I.Hosts = HostsPermitidos(I.Configuracao.Endereco, I.Porta);
}

TServidor::~TServidor() = default;

int TServidor::Porta() const { return FImpl->Porta; }

std::string TServidor::EnderecoDeAcesso() const
{
    return "http://" + FImpl->Hosts.front() + "/?acesso=" + FImpl->Configuracao.Token;
}

void TServidor::Servir()
{
    FImpl->Http.listen_after_bind();
    FImpl->Terminou = true;
}

void TServidor::Parar()
{
    // The library forgets a stop asked before its loop has started (a signal right after the address was
    // printed): wait for the loop, unless it has already ended.
    while (!FImpl->Http.is_running() && !FImpl->Terminou) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FImpl->Http.stop();
}
