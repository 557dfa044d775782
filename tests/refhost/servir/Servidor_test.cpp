// The server answering real HTTP on the loopback, from the sample database: who is let in, what the page and its
// answers carry, and the receipts of company 7 as a clerk asks for them.
#include <httplib.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "refhost/assinatura/Resumo256.h"
#include "refhost/dados/BancoSQLite.h"
#include "tests/refhost/e2e/Apoio.h"
#include "tests/refhost/servir/ServidorEmTeste.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Contract 2001 is the one that brings this warning: a preview of both contracts carries it, and
// one of contract 2002 alone has no messages.
const std::string AvisoEvento150 =
    "aviso: O Evento 150 não é demonstrado na rescisão. Para demonstrar o evento, configure o Campo Rescisão no "
    "cadastro de Eventos. (empresa 7, contrato 2001)";

// Read in binary, since PDFs pass through here and are compared byte by byte. A file that cannot
// be opened gives an empty text.
std::string LerTexto(const std::string& Caminho)
{
    std::ifstream Arquivo(Caminho, std::ios::binary);
    std::ostringstream Texto;
    Texto << Arquivo.rdbuf();
    return Texto.str();
}

// The search resumes one character after the start of each match, so overlapping matches count
// too: "aa" is found twice in "aaa".
int Contar(const std::string& Texto, const std::string& Parte)
{
    int N = 0;
    for (std::size_t Em = Texto.find(Parte); Em != std::string::npos; Em = Texto.find(Parte, Em + 1)) {
        ++N;
    }
    return N;
}

// One server for the whole suite, as a clerk's workstation runs one.
class Servidor : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Worked out before TMPDIR changes, so this folder lies in the system's temporary folder.
        // From the setenv on, temp_directory_path() gives its tmp subfolder, which is where
        // PastasDoServidor looks. The variable is set before the server starts its thread, as
        // changing the environment while other threads read it is not allowed.
        Pasta = std::filesystem::temp_directory_path() / ("nrw-servir-" + std::to_string(getpid()));
        std::filesystem::create_directories(Pasta / "tmp");
        // The server's temporary folders go where this process alone looks for them.
        setenv("TMPDIR", (Pasta / "tmp").c_str(), 1);
        const std::string Banco = (Pasta / "exemplo.db").string();
        TBancoSQLite::CriarDeScript(Banco, LerTexto(std::string(NRW_EXEMPLO) + "/exemplo.sql"));
        Em = std::make_unique<TServidorEmTeste>(Banco);
        // A plain pointer into Em, good for as long as Em holds the server.
        Http = &Em->Servidor();
    }

    static void TearDownTestSuite()
    {
        // The server is stopped first, so that it no longer runs over the database when the folder
        // holding it is removed.
        Em.reset();
        std::filesystem::remove_all(Pasta);
    }

    static std::string Host() { return Em->Host(); }
    static httplib::Client Cliente() { return Em->Cliente(); }
    static httplib::Headers DaPagina() { return Em->DaPagina(); }
    static httplib::Result Postar(const std::string& Caminho, const httplib::MultipartFormDataItems& Campos)
    {
        return Em->Postar(Caminho, Campos);
    }
    static httplib::Result Postar(const std::string& Caminho, const httplib::MultipartFormDataItems& Campos,
                                  const httplib::Headers& Cabecalhos)
    {
        return Em->Postar(Caminho, Campos, Cabecalhos);
    }

    static inline const std::string& Token = TServidorEmTeste::Token;
    static inline std::filesystem::path Pasta;
    static inline std::unique_ptr<TServidorEmTeste> Em;
    static inline const TServidor* Http = nullptr;
};

// The log goes to the terminal the server runs on, and a request's path is anyone's to write: a terminal command
// in it (clear the screen) is logged escaped.
TEST_F(Servidor, ORegistroMostraOsControlesDoCaminhoEscapados)
{
    // Declared outside the block so that it outlives the server that writes to it. This test needs
    // a server of its own because the suite's is started without a log. The request has no cookie,
    // and the 403 it gets is logged all the same.
    std::ostringstream Registro;
    {
        const TServidorEmTeste ComRegistro((Pasta / "exemplo.db").string(), nullptr, &Registro);
        const auto Resposta = ComRegistro.Cliente().Get("/x%1B%5B2J");
        ASSERT_TRUE(Resposta);
    }  // stopped: every request's line is written
    EXPECT_THAT(Registro.str(), HasSubstr("nrwhost: GET /x\\x1B[2J 403\n"));
    EXPECT_EQ(Registro.str().find('\x1b'), std::string::npos);
}

TEST_F(Servidor, SemOTokenNadaERecusado)
{
    // A page, a resource, an API call and a preview: one path of each kind, so that none is
    // answered before the cookie is looked at. The body is checked as well as the status, as a
    // refusal must not bring the page along.
    for (const char* Caminho :
         {"/", "/recursos/pagina.js", "/api/consultas", "/previa/0123456789abcdef0123456789abcdef"}) {
        const auto Resposta = Cliente().Get(Caminho);
        ASSERT_TRUE(Resposta) << Caminho;
        EXPECT_EQ(Resposta->status, 403) << Caminho;
        EXPECT_THAT(Resposta->body, Not(HasSubstr("Recibos de rescisão"))) << Caminho;
    }
    // A token of the right length with the wrong content must not be turned into a cookie.
    const auto Errado = Cliente().Get(("/?acesso=" + std::string(64, 'b')).c_str());
    EXPECT_EQ(Errado->status, 403);
    EXPECT_FALSE(Errado->has_header("Set-Cookie"));
    // One character short of the token, which is 64 times 'a': a comparison that stopped at the
    // shorter of the two would let it in.
    const auto CookieErrado = Cliente().Get("/", {{"Cookie", "nrw_acesso=" + std::string(63, 'a')}});
    EXPECT_EQ(CookieErrado->status, 403);
    // The right origin does not make up for the missing cookie.
    const auto PostSemCookie = Postar("/api/contratos", Empresa7(), {{"Origin", "http://" + Host()}});
    EXPECT_EQ(PostSemCookie->status, 403);
}

TEST_F(Servidor, OTokenDoEnderecoViraCookieESaiDoEndereco)
{
    EXPECT_EQ(Http->EnderecoDeAcesso(), "http://" + Host() + "/?acesso=" + Token);
    // The first visit brings the token in the address. The answer moves it to a cookie and
    // redirects to "/", so the address the browser ends up showing no longer has it. HttpOnly
    // keeps the cookie from the page's scripts, and SameSite=Strict keeps the browser from sending
    // it with requests that other sites start.
    const auto Resposta = Cliente().Get(("/?acesso=" + Token).c_str());
    ASSERT_TRUE(Resposta);
    EXPECT_EQ(Resposta->status, 303);
    EXPECT_EQ(Resposta->get_header_value("Location"), "/");
    EXPECT_EQ(Resposta->get_header_value("Set-Cookie"), "nrw_acesso=" + Token + "; Path=/; HttpOnly; SameSite=Strict");
    const auto Pagina = Cliente().Get("/", {{"Cookie", "nrw_acesso=" + Token}});
    EXPECT_EQ(Pagina->status, 200);
    EXPECT_THAT(Pagina->body, HasSubstr("<title>Recibos de rescisão</title>"));
    EXPECT_THAT(Pagina->body, Not(HasSubstr(Token)));
}

TEST_F(Servidor, UmHostQueNaoEODesteServidorERecusado)
{
    const std::string Porta = std::to_string(Http->Porta());
    for (const std::string& Forjado : std::vector<std::string>{"evil.example:" + Porta, "127.0.0.1.nip.io:" + Porta,
                                                               "127.0.0.1", "127.0.0.1:1", ""}) {
        const auto Resposta = Cliente().Get("/", {{"Host", Forjado}, {"Cookie", "nrw_acesso=" + Token}});
        ASSERT_TRUE(Resposta) << Forjado;
        EXPECT_EQ(Resposta->status, 421) << Forjado;
    }
    // Other names of the loopback are accepted, as long as they carry this server's port.
    for (const std::string& Proprio : std::vector<std::string>{"localhost:" + Porta, "[::1]:" + Porta}) {
        EXPECT_EQ(Cliente().Get("/", {{"Host", Proprio}, {"Cookie", "nrw_acesso=" + Token}})->status, 200) << Proprio;
    }
}

TEST_F(Servidor, UmPostDeOutroSiteERecusadoMesmoComOCookie)
{
    const httplib::Headers Cookie = {{"Cookie", "nrw_acesso=" + Token}};
    // Each of the two headers is sent without the other, because either one is enough to refuse: a
    // foreign Origin, or a Sec-Fetch-Site that says the request comes from another site.
    auto OutroSite = Cookie;
    OutroSite.emplace("Origin", "http://evil.example");
    auto OutroSiteSoFetch = Cookie;
    OutroSiteSoFetch.emplace("Sec-Fetch-Site", "cross-site");
    for (const auto& Cabecalhos : {OutroSite, OutroSiteSoFetch}) {
        const auto Resposta = Postar("/api/previa", Empresa7(), Cabecalhos);
        ASSERT_TRUE(Resposta);
        EXPECT_EQ(Resposta->status, 403);
        EXPECT_THAT(Resposta->body, HasSubstr("só a própria página pode pedir impressões"));
    }
    // A request that changes something is a POST, nothing else.
    EXPECT_EQ(Cliente().Put("/api/previa", DaPagina(), "", "text/plain")->status, 403);
    // The cookie is right, so the request is let in. It gets 404, not 403, because this path has
    // nothing to answer to a GET.
    EXPECT_EQ(Cliente().Get("/api/previa", DaPagina())->status, 404);
}

TEST_F(Servidor, PoliticaDeConteudoEstritaEPaginaSemScriptEmbutido)
{
    const auto Pagina = Cliente().Get("/", {{"Cookie", "nrw_acesso=" + Token}});
    const std::string Politica = Pagina->get_header_value("Content-Security-Policy");
    EXPECT_THAT(Politica, HasSubstr("default-src 'none'"));
    EXPECT_THAT(Politica, HasSubstr("script-src 'self'"));
    EXPECT_THAT(Politica, HasSubstr("frame-ancestors 'none'"));
    // Covers 'unsafe-inline' and 'unsafe-eval' at once: either would let script or style written
    // into the page run in spite of the rest of the policy.
    EXPECT_THAT(Politica, Not(HasSubstr("unsafe")));
    EXPECT_EQ(Pagina->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(Pagina->get_header_value("Referrer-Policy"), "no-referrer");
    // Every script comes from a file of our own, every resource from this server.
    EXPECT_FALSE(std::regex_search(Pagina->body, std::regex("<script(?![^>]*\\bsrc=\"/recursos/)")));
    // Event attributes such as onclick= and style= attributes are inline code, which the policy
    // would block in the browser without the page's author noticing here.
    EXPECT_FALSE(std::regex_search(Pagina->body, std::regex("\\b(on[a-z]+|style)=")));
    EXPECT_FALSE(std::regex_search(Pagina->body, std::regex("(src|href)=\"(https?:)?//")));
    const auto Script = Cliente().Get("/recursos/pagina.js", {{"Cookie", "nrw_acesso=" + Token}});
    EXPECT_EQ(Script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    // Setting innerHTML would have the browser read data, such as a name from the database, as
    // markup.
    EXPECT_THAT(Script->body, Not(HasSubstr("innerHTML")));
}

TEST_F(Servidor, NenhumCaminhoChegaAoSistemaDeArquivos)
{
    for (const char* Caminho : {"/recursos/../../../../etc/passwd", "/recursos/%2e%2e/%2e%2e/etc/passwd", "/etc/passwd",
                                "/recursos/", "/previa/../api/consultas"}) {
        const auto Resposta = Cliente().Get(Caminho, {{"Cookie", "nrw_acesso=" + Token}});
        ASSERT_TRUE(Resposta) << Caminho;
        // Either status will do, as what matters is that no file comes back. The text "root:"
        // would show that /etc/passwd had been read.
        EXPECT_THAT(Resposta->status, ::testing::AnyOf(400, 404)) << Caminho;
        EXPECT_THAT(Resposta->body, Not(HasSubstr("root:"))) << Caminho;
    }
}

TEST_F(Servidor, PedidoGrandeDemaisERecusado)
{
    // 1200 * 1024 is 1,228,800 bytes in a single field. The answer must be about the size (413)
    // and not about the query's unknown name, which would be a 422.
    const auto Resposta = Postar("/api/contratos", {{"consulta", std::string(1200 * 1024, 'x'), "", ""}});
    ASSERT_TRUE(Resposta);
    EXPECT_EQ(Resposta->status, 413);
}

TEST_F(Servidor, AsConsultasPrincipaisComOsParametrosTipados)
{
    const auto Resposta = Cliente().Get("/api/consultas", {{"Cookie", "nrw_acesso=" + Token}});
    ASSERT_EQ(Resposta->status, 200);
    // The whole body is compared, so the order of the queries and of their parameters is fixed as
    // well. Adding a main query to the sample changes this text.
    EXPECT_EQ(Resposta->body,
              R"({"consultas":[{"nome":"ReciboRescisao","parametros":[]},)"
              R"({"nome":"ReciboRescisaoContrato","parametros":[{"nome":"pCodigoEmpresa","tipo":"inteiro"},)"
              R"({"nome":"pCodigoFuncContr","tipo":"inteiro"}]},)"
              R"({"nome":"ReciboRescisaoEmpresa","parametros":[{"nome":"pCodigoEmpresa","tipo":"inteiro"}]},)"
              R"({"nome":"ReciboRescisaoPeriodo","parametros":[{"nome":"pDataInicial","tipo":"data"},)"
              R"({"nome":"pDataFinal","tipo":"data"}]}]})");
}

TEST_F(Servidor, OsContratosDaEmpresa7)
{
    const auto Resposta = Postar("/api/contratos", Empresa7());
    ASSERT_EQ(Resposta->status, 200);
    EXPECT_EQ(Resposta->body,
              R"({"contratos":[{"empresa":"7","contrato":"2001","complementar":"","nome":"Carlos Eduardo Lima",)"
              R"("dataRescisao":"30/04/2024","liquido":"30.819,54"},)"
              R"({"empresa":"7","contrato":"2002","complementar":"","nome":"Beatriz Santos Oliveira",)"
              R"("dataRescisao":"10/02/2024","liquido":"1.278,43"}],"omitidos":0})");
}

TEST_F(Servidor, AsRecusasComoONrwhostAsDiz)
{
    struct TCaso {
        httplib::MultipartFormDataItems Campos;
        std::string Recusa;
    };
    // The first case gives no parameter at all. The second gives one of two, and the refusal must
    // name the one still missing.
    const TCaso Casos[] = {
        {{{"consulta", "ReciboRescisaoEmpresa", "", ""}},
         "nrwhost: A consulta 'ReciboRescisaoEmpresa' pede o parâmetro pCodigoEmpresa, que não tem valor: dê-o com "
         "--param pCodigoEmpresa=VALOR."},
        {{{"consulta", "ReciboRescisaoPeriodo", "", ""}, {"param", "pDataInicial=2024-03-01", "", ""}},
         "nrwhost: A consulta 'ReciboRescisaoPeriodo' pede o parâmetro pDataFinal, que não tem valor: dê-o com "
         "--param pDataFinal=VALOR."},
    };
    for (const TCaso& Caso : Casos) {
        // The four requests must refuse alike, including the two that otherwise answer with a
        // file: here they give a 422 with the reason in JSON.
        for (const char* Caminho : {"/api/contratos", "/api/previa", "/api/pdf", "/api/por-contrato"}) {
            const auto Resposta = Postar(Caminho, Caso.Campos);
            ASSERT_TRUE(Resposta);
            EXPECT_EQ(Resposta->status, 422) << Caminho;
            EXPECT_THAT(Resposta->body, HasSubstr("\"recusa\":\"" + Caso.Recusa + "\"")) << Caminho;
        }
    }
    const auto Desconhecida = Postar("/api/contratos", {{"consulta", "Nada", "", ""}});
    EXPECT_EQ(Desconhecida->status, 422);
    EXPECT_THAT(Desconhecida->body, HasSubstr("Nada"));
}

TEST_F(Servidor, PreviaDosDoisRecibosComOAvisoFolhaPorFolha)
{
    const auto Resposta = Postar("/api/previa", Empresa7());
    ASSERT_EQ(Resposta->status, 200) << Resposta->body;
    EXPECT_THAT(Resposta->body, HasSubstr("\"mensagens\":[\"" + AvisoEvento150 + "\"],\"recibos\":2,\"copias\":2"));
    // The two sheets and the run's closing with its warning.
    EXPECT_THAT(Resposta->body, HasSubstr("\"paginas\":3"));
    std::smatch Documento;
    // The preview is not in the answer itself: that carries an address ending in 32 hexadecimal
    // digits, and each page is then fetched by adding its number, as in /previa/.../1.
    ASSERT_TRUE(std::regex_search(Resposta->body, Documento, std::regex("\"documento\":\"(/previa/[0-9a-f]{32})\"")));
    const auto Pagina = [&](int N) {
        return Cliente().Get((Documento.str(1) + "/" + std::to_string(N)).c_str(), {{"Cookie", "nrw_acesso=" + Token}});
    };
    const auto Primeira = Pagina(1);
    ASSERT_EQ(Primeira->status, 200);
    EXPECT_EQ(Contar(Primeira->body, "<section class=\"folha\""), 1);
    EXPECT_THAT(Primeira->body, HasSubstr("Carlos Eduardo Lima"));
    EXPECT_THAT(Primeira->body, Not(HasSubstr("Beatriz Santos Oliveira")));
    // Each page is a whole HTML document, with the styles and the closing tag, though it holds one
    // sheet.
    EXPECT_THAT(Primeira->body, HasSubstr("<style>"));
    EXPECT_THAT(Primeira->body, HasSubstr("</html>"));
    EXPECT_THAT(Pagina(2)->body, HasSubstr("Beatriz Santos Oliveira"));
    EXPECT_THAT(Pagina(3)->body, HasSubstr("O Evento 150"));
    // Pages are numbered from 1 and there are three, so 4 and 0 are the nearest numbers outside
    // the range on either side.
    EXPECT_EQ(Pagina(4)->status, 404);
    EXPECT_EQ(Pagina(0)->status, 404);
    // The form's document, in a sandbox of its own: styles, nothing else.
    EXPECT_EQ(Primeira->get_header_value_count("Content-Security-Policy"), 1U);
    const std::string Politica = Primeira->get_header_value("Content-Security-Policy");
    EXPECT_THAT(Politica, HasSubstr("sandbox"));
    EXPECT_THAT(Politica, HasSubstr("default-src 'none'"));
    // Rules out script-src and the sandbox's allow-scripts with one search.
    EXPECT_THAT(Politica, Not(HasSubstr("script")));
}

TEST_F(Servidor, SoOsContratosEscolhidos)
{
    // The fields of a choice are company, contract and complementary, separated by bars. In
    // "7|2002|" the last is empty, as it is in the list of contracts.
    const auto Resposta = Postar("/api/previa", Empresa7({"7|2002|"}));
    ASSERT_EQ(Resposta->status, 200) << Resposta->body;
    EXPECT_THAT(Resposta->body, HasSubstr("\"mensagens\":[],\"recibos\":1,\"copias\":1"));
    std::smatch Documento;
    ASSERT_TRUE(std::regex_search(Resposta->body, Documento, std::regex("\"documento\":\"(/previa/[0-9a-f]{32})\"")));
    const auto Previa = Cliente().Get((Documento.str(1) + "/1").c_str(), {{"Cookie", "nrw_acesso=" + Token}});
    EXPECT_THAT(Previa->body, HasSubstr("Beatriz Santos Oliveira"));
    EXPECT_THAT(Previa->body, Not(HasSubstr("Carlos Eduardo Lima")));

    // A choice that cannot be read is a malformed request and gets 400, while a query the print
    // service refuses gets 422.
    EXPECT_EQ(Postar("/api/previa", Empresa7({"7-2002"}))->status, 400);
    auto Nenhum = Empresa7();
    // Says that contracts were chosen but names none. This must be refused and not taken as a
    // request for all of them.
    Nenhum.push_back({"selecao", "escolhidos", "", ""});
    const auto SemEscolha = Postar("/api/previa", Nenhum);
    EXPECT_EQ(SemEscolha->status, 400);
    EXPECT_THAT(SemEscolha->body, HasSubstr("Escolha ao menos um contrato."));
}

TEST_F(Servidor, OPdfDaSelecao)
{
    const auto Resposta = Postar("/api/pdf", Empresa7());
    ASSERT_EQ(Resposta->status, 200) << Resposta->body;
    EXPECT_EQ(Resposta->get_header_value("Content-Type"), "application/pdf");
    EXPECT_EQ(Resposta->get_header_value("Content-Disposition"),
              "attachment; filename=\"recibos-ReciboRescisaoEmpresa.pdf\"");
    EXPECT_EQ(Resposta->body.substr(0, 5), "%PDF-");
    // Two receipts and the page of the run's messages.
    EXPECT_EQ(Contar(Resposta->body, "/Type /Page\n") + Contar(Resposta->body, "/Type /Page "), 3);
}

// A PDF as it reads whatever second it was made in: cairo writes the time of its making into it.
std::string SemDataDeCriacao(const std::string& Pdf)
{
    return std::regex_replace(Pdf, std::regex(R"(/CreationDate \(D:[0-9]{14}Z\))"), "/CreationDate (D:...)");
}

// The manifest holds the digest of each PDF, and that changes with the creation date inside the
// file. The digests are therefore masked when manifests of two runs are compared, and checked
// separately against the files.
std::string SemResumos(const std::string& Manifesto)
{
    return std::regex_replace(Manifesto, std::regex(R"("sha256":"[0-9a-f]{64}")"), R"("sha256":"...")");
}

// The folders the server made for the per-contract files and has not removed.
std::vector<std::string> PastasDoServidor()
{
    std::vector<std::string> Pastas;
    for (const auto& Entrada : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        // rfind with position 0 can match at the start alone, so this asks whether the name begins
        // with the prefix.
        if (Entrada.path().filename().string().rfind("nrwhost-servir-", 0) == 0) {
            Pastas.push_back(Entrada.path().string());
        }
    }
    return Pastas;
}

TEST_F(Servidor, OsArquivosPorContratoSaoOsDeUmaSaidaPastaNumZip)
{
    const auto Resposta = Postar("/api/por-contrato", Empresa7());
    ASSERT_EQ(Resposta->status, 200) << Resposta->body;
    EXPECT_EQ(Resposta->get_header_value("Content-Type"), "application/zip");
    EXPECT_EQ(Resposta->get_header_value("Content-Disposition"),
              "attachment; filename=\"recibos-ReciboRescisaoEmpresa.zip\"");
    const std::map<std::string, std::string> Zip = ArquivosDoZip(Resposta->body);

    const TPastaTemporaria Saida;
    // The command line makes the same files into a folder, from the same database and query, and
    // that folder is the standard the archive is held to.
    const TResultado Linha =
        ExecutarNrwhost({"--banco", (Pasta / "exemplo.db").string(), "--consulta", "ReciboRescisaoEmpresa", "--param",
                         "pCodigoEmpresa=7", "--formato", "pdf", "--saida-pasta", Saida.Caminho("r")});
    ASSERT_EQ(Linha.Saida, 0) << Linha.Stderr;
    std::map<std::string, std::string> DaLinha;
    for (const auto& Arquivo : std::filesystem::directory_iterator(Saida.Caminho("r"))) {
        // The archive keeps its files under a folder named after the query, so the same prefix
        // goes before the names read from disk.
        DaLinha["recibos-ReciboRescisaoEmpresa/" + Arquivo.path().filename().string()] =
            LerTexto(Arquivo.path().string());
    }
    ASSERT_EQ(DaLinha.size(), 3U);
    // Equal sizes here and each name found in the loop below together prove that both sides hold
    // the same files: two PDFs and the manifest.
    ASSERT_EQ(Zip.size(), DaLinha.size());
    for (const auto& [Nome, Conteudo] : DaLinha) {
        ASSERT_EQ(Zip.count(Nome), 1U) << Nome;
        if (Nome.ends_with(".pdf")) {
            EXPECT_EQ(SemDataDeCriacao(Zip.at(Nome)), SemDataDeCriacao(Conteudo)) << Nome;
        } else {
            EXPECT_EQ(SemResumos(Zip.at(Nome)), SemResumos(Conteudo)) << Nome;
        }
    }
    // The manifest in the archive vouches for the files beside it.
    for (const std::string& Linha : Linhas(Zip.at("recibos-ReciboRescisaoEmpresa/recibos.jsonl"))) {
        const TEventoTrace Item = LerLinhaTrace(Linha);
        // Lines that name no file, such as the closing one with the run's situation, have no
        // digest to check. The others are checked against the archive's bytes as they are, with
        // nothing masked.
        if (Item.Campos.count("arquivo") == 1) {
            EXPECT_EQ(Item.Campo("sha256"),
                      Sha256DeTexto(Zip.at("recibos-ReciboRescisaoEmpresa/" + Item.Campo("arquivo"))));
        }
    }
    EXPECT_EQ(PastasDoServidor(), std::vector<std::string>{}) << "a pasta dos arquivos ficou";
}

TEST_F(Servidor, OsArquivosSoDosContratosEscolhidos)
{
    const auto Resposta = Postar("/api/por-contrato", Empresa7({"7|2002|"}));
    ASSERT_EQ(Resposta->status, 200) << Resposta->body;
    const std::map<std::string, std::string> Zip = ArquivosDoZip(Resposta->body);
    std::vector<std::string> Nomes;
    for (const auto& Arquivo : Zip) {
        Nomes.push_back(Arquivo.first);
    }
    // The map goes through the names in order, and '7' sorts before 'r', so the PDF comes ahead of
    // the manifest whatever their order in the archive.
    EXPECT_EQ(Nomes, (std::vector<std::string>{"recibos-ReciboRescisaoEmpresa/7_2002_Beatriz-Santos-Oliveira.pdf",
                                               "recibos-ReciboRescisaoEmpresa/recibos.jsonl"}));
    EXPECT_THAT(Zip.at("recibos-ReciboRescisaoEmpresa/recibos.jsonl"),
                HasSubstr(R"({"situacao":"concluido","arquivos":1})"));
}

TEST_F(Servidor, SemCertificadoAPaginaSabeQueNadaEAssinado)
{
    const auto Resposta = Cliente().Get("/api/assinatura", {{"Cookie", "nrw_acesso=" + Token}});
    ASSERT_EQ(Resposta->status, 200);
    // The answer is a null and not an empty name, so the page can tell that there is no signer.
    EXPECT_EQ(Resposta->body, R"({"assinante":null})");
    EXPECT_EQ(Cliente().Get("/api/assinatura")->status, 403);
}

// Clerks previewing at once each get their own receipts: every run reads its own database through the functions
// of its own thread.
TEST_F(Servidor, VariasPreviasAoMesmoTempoCadaUmaComOsSeusRecibos)
{
    std::vector<std::thread> Clerks;
    // Sized before the threads start, so the vector never moves and each thread writes to its own
    // element without a lock. Eight requests are more than the three simultaneous runs
    // TServidorEmTeste allows, and all of them must still be answered.
    std::vector<std::string> Corpos(8);
    for (std::size_t I = 0; I < Corpos.size(); ++I) {
        Clerks.emplace_back([&, I] {
            // Even positions ask for both receipts and odd ones for contract 2002 alone, so an
            // answer that reached the wrong request would show in the counts: 2 for position 0, 1
            // for position 1.
            const auto Campos = I % 2 == 0 ? Empresa7() : Empresa7({"7|2002|"});
            const auto Resposta = Postar("/api/previa", Campos);
            // The threads only store what they got. A request without an answer leaves a text that
            // fails the comparison made after the joins.
            Corpos[I] = Resposta ? Resposta->body : "sem resposta";
        });
    }
    for (std::thread& Clerk : Clerks) {
        Clerk.join();
    }
    for (std::size_t I = 0; I < Corpos.size(); ++I) {
        EXPECT_THAT(Corpos[I], HasSubstr(I % 2 == 0 ? "\"recibos\":2,\"copias\":2" : "\"recibos\":1,\"copias\":1"))
            << I;
    }
}

}  // namespace
