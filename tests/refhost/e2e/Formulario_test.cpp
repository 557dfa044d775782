// The receipts as a person sees them: the sample database, with a 120-character company name, the README's line
// descriptions and a name full of characters that need care, printed as pdf and read back with poppler, and as
// html rendered by headless Chromium, printed to PDF and checked for any text that leaves its box.
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include "refhost/dados/BancoSQLite.h"
#include "refhost/leiaute/Formulario.h"
#include "tests/refhost/e2e/Apoio.h"

using ::testing::HasSubstr;

namespace {

const std::string EmpresaLonga =
    "Companhia Brasileira de Distribuição de Tecidos, Aviamentos e Confecções do Vale do Rio Doce e Adjacências "
    "S.A. (Matriz)";
// Accents, markup characters and quotes, and a Latin-1 byte that is no UTF-8.
const std::string NomeDificil = "José & <Filhos> \"Aspas\" 'Apóstrofo' S\xE3o";

const std::string Ajustes = R"(
UPDATE Empresa SET RazaoSocial = ')" +
                            EmpresaLonga + R"(' WHERE CodigoEmpresa = 1;
UPDATE Contrato SET Nome = 'José & <Filhos> "Aspas" ''Apóstrofo'' S' || CAST(X'E3' AS TEXT)
 WHERE CodigoEmpresa = 1 AND CodigoFuncContr = 1501;
)";

const std::vector<std::string> Descricoes = {
    "pDescricao42=Aviso prévio indenizado", "pDescricao43=Diferença salarial de acordo coletivo",
    "pDescricao44=Prêmio por metas",        "pDescricao45=Reembolso de despesas",
    "pDescricao51=Empréstimo consignado",   "pDescricao52=Vale-transporte",
    "pDescricao53=Faltas e atrasos"};

// Runs a command of the test's own making and gives back its standard output; a failing command fails the test.
std::string Saida(const std::string& Comando)
{
    std::string Texto;
    FILE* Processo = popen((Comando + " 2>/dev/null").c_str(), "r");
    if (Processo == nullptr) {
        ADD_FAILURE() << "não foi possível executar " << Comando;
        return Texto;
    }
    char Bloco[65536];
    for (std::size_t Lidos; (Lidos = std::fread(Bloco, 1, sizeof Bloco, Processo)) > 0;) {
        Texto.append(Bloco, Lidos);
    }
    const int Estado = pclose(Processo);
    EXPECT_TRUE(WIFEXITED(Estado) && WEXITSTATUS(Estado) == 0) << Comando;
    return Texto;
}

std::string Citado(const std::string& Caminho) { return "'" + Caminho + "'"; }

std::string Campo(const std::string& Texto, const std::string& Nome)
{
    std::istringstream Linhas(Texto);
    for (std::string Linha; std::getline(Linhas, Linha);) {
        if (Linha.rfind(Nome + ":", 0) == 0) {
            const auto Inicio = Linha.find_first_not_of(' ', Nome.size() + 1);
            return Inicio == std::string::npos ? std::string() : Linha.substr(Inicio);
        }
    }
    return "(sem " + Nome + ")";
}

int Paginas(const std::string& Pdf) { return std::stoi(Campo(Saida("pdfinfo " + Citado(Pdf)), "Pages")); }

struct TPalavra {
    double XMin, YMin, XMax, YMax;  // points
    std::string Texto;
};

std::string Desescapar(std::string Texto)
{
    for (const auto& [De, Para] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}}) {
        for (auto P = Texto.find(De); P != std::string::npos; P = Texto.find(De, P + Para.size())) {
            Texto.replace(P, De.size(), Para);
        }
    }
    return Texto;
}

// The words of each page, with their boxes, as pdftotext -bbox-layout gives them.
std::vector<std::vector<TPalavra>> PalavrasPorPagina(const std::string& Pdf)
{
    const std::string Xml = Saida("pdftotext -bbox-layout " + Citado(Pdf) + " -");
    std::vector<std::vector<TPalavra>> Paginas;
    const std::regex Elemento(
        R"RE(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)RE");
    for (std::sregex_iterator I(Xml.begin(), Xml.end(), Elemento), Fim; I != Fim; ++I) {
        const std::smatch& M = *I;
        if (M.str(0) == "<page ") {
            Paginas.emplace_back();
        } else if (!Paginas.empty()) {
            Paginas.back().push_back({std::stod(M.str(1)), std::stod(M.str(2)), std::stod(M.str(3)),
                                      std::stod(M.str(4)), Desescapar(M.str(5))});
        }
    }
    return Paginas;
}

bool Dentro(const TPalavra& Palavra, const TFormulario::TArea& Area)
{
    // pdftotext boxes a word by its font's whole height; a little room above and below, very little to the sides.
    constexpr double Lado = 0.5;
    constexpr double Altura = 1.5;
    constexpr double K = 72.0 / 25.4;
    return Palavra.XMin >= Area.X * K - Lado && Palavra.XMax <= (Area.X + Area.Largura) * K + Lado &&
           Palavra.YMin >= Area.Y * K - Altura && Palavra.YMax <= (Area.Y + Area.Altura) * K + Altura;
}

const TFormulario::TCampoTexto& ConteudoDoCampo(const TFormulario& Formulario, const std::string& Numero)
{
    const auto& Textos = Formulario.Textos();
    for (std::size_t I = 0; I + 1 < Textos.size(); ++I) {
        if (Textos[I].Prefixo == Numero + " ") {
            return Textos[I + 1];
        }
    }
    throw std::runtime_error("campo " + Numero + " fora do formulário");
}

std::string Chromium(const std::string& Perfil)
{
    // Root runs it without the sandbox, which refuses root.
    return std::string(
               "chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking "
               "--disable-component-update --disable-sync ") +
           (geteuid() == 0 ? "--no-sandbox " : "") + "--user-data-dir=" + Citado(Perfil) + " ";
}

// Appended by the test to a copy of the page, so the page itself stays without scripts: every text of a sheet
// whose content reaches past its box, by the browser's own measure.
const char* const ScriptVerificacao = R"(<script>
addEventListener('load', () => {
  const fora = [];
  const textos = document.querySelectorAll('section.folha .t');
  for (const t of textos) {
    const caixa = t.getBoundingClientRect();
    const faixa = document.createRange();
    faixa.selectNodeContents(t);
    const r = faixa.getBoundingClientRect();
    if (t.scrollWidth > t.clientWidth || t.scrollHeight > t.clientHeight || r.left < caixa.left - 0.5 ||
        r.right > caixa.right + 0.5 || r.top < caixa.top - 0.5 || r.bottom > caixa.bottom + 0.5) {
      fora.push(t.textContent);
    }
  }
  const relatorio = document.createElement('pre');
  relatorio.id = 'verificacao';
  relatorio.textContent = 'textos=' + textos.length + ' transbordam=' + JSON.stringify(fora) +
    ' rolagem=' + (document.documentElement.scrollWidth > document.documentElement.clientWidth);
  document.body.appendChild(relatorio);
});
</script>
)";

class FormularioImpresso : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FPasta = new TPastaTemporaria;
        const std::string Banco = FPasta->Caminho("exemplo.db");
        TBancoSQLite::CriarDeScript(Banco, LerArquivo(NRW_EXEMPLO "/exemplo.sql") + Ajustes);
        std::vector<std::string> Argumentos = {"--banco", Banco, "--param", "pCopias=2"};
        for (const std::string& Descricao : Descricoes) {
            Argumentos.insert(Argumentos.end(), {"--param", Descricao});
        }
        for (const char* Formato : {"pdf", "html", "jsonl"}) {
            auto ComFormato = Argumentos;
            ComFormato.insert(ComFormato.end(),
                              {"--formato", Formato, "--saida", FPasta->Caminho(std::string("r.") + Formato)});
            const TResultado Resultado = ExecutarNrwhost(ComFormato);
            ASSERT_EQ(Resultado.Saida, 0) << Formato << ": " << Resultado.Stderr;
        }
    }
    static void TearDownTestSuite()
    {
        delete FPasta;
        FPasta = nullptr;
    }

    static std::string Caminho(const std::string& Nome) { return FPasta->Caminho(Nome); }
    // The copies printed, as the trace of the same run counts them.
    static int Copias()
    {
        return static_cast<int>(Eventos(LerTrace(LerArquivo(Caminho("r.jsonl"))), "fim_pagina").size());
    }

    TFormulario Formulario = TFormulario::Carregar(NRW_EXEMPLO "/recibo.formulario");
    static TPastaTemporaria* FPasta;
};

TPastaTemporaria* FormularioImpresso::FPasta = nullptr;

TEST_F(FormularioImpresso, PdfTemUmaPaginaA4PorCopiaEOsDadosDoDocumento)
{
    ASSERT_EQ(Copias(), 12);  // six receipts, two copies each
    const std::string Info = Saida("pdfinfo " + Citado(Caminho("r.pdf")));
    // And the page of the run's messages: the sample has an event without a line.
    EXPECT_EQ(Paginas(Caminho("r.pdf")), Copias() + 1);
    EXPECT_THAT(Campo(Info, "Page size"), HasSubstr("595.276 x 841.89 pts (A4)"));
    EXPECT_EQ(Campo(Info, "Title"), "Termo de rescisão do contrato de trabalho");
    EXPECT_EQ(Campo(Info, "Author"), EmpresaLonga);
}

TEST_F(FormularioImpresso, PdfTemAsFontesEmbutidas)
{
    const std::string Fontes = Saida("pdffonts " + Citado(Caminho("r.pdf")));
    std::istringstream Linhas(Fontes);
    std::string Linha;
    std::getline(Linhas, Linha);
    std::getline(Linhas, Linha);
    int Total = 0;
    // name, type, encoding, then "emb sub uni": the first of the three yes/no columns is emb.
    const std::regex Colunas(R"RE(\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)RE");
    while (std::getline(Linhas, Linha)) {
        std::smatch M;
        ASSERT_TRUE(std::regex_search(Linha, M, Colunas)) << Linha;
        EXPECT_EQ(M.str(1), "yes") << Linha;
        ++Total;
    }
    EXPECT_GT(Total, 0) << Fontes;
}

TEST_F(FormularioImpresso, CadaPalavraDoPdfFicaNumaCaixa)
{
    const auto Paginas = PalavrasPorPagina(Caminho("r.pdf"));
    ASSERT_EQ(static_cast<int>(Paginas.size()), Copias() + 1);
    for (std::size_t P = 0; P + 1 < Paginas.size(); ++P) {
        ASSERT_GT(Paginas[P].size(), 100u) << "página " << P + 1;
        for (const TPalavra& Palavra : Paginas[P]) {
            const bool EmAlgumaCaixa = std::any_of(Formulario.Textos().begin(), Formulario.Textos().end(),
                                                   [&](const auto& Campo) { return Dentro(Palavra, Campo.Area); });
            EXPECT_TRUE(EmAlgumaCaixa) << "página " << P + 1 << ": '" << Palavra.Texto << "' em " << Palavra.XMin
                                       << ", " << Palavra.YMin << " fora das caixas";
        }
    }
}

TEST_F(FormularioImpresso, ValoresLongosFicamNasSuasCaixas)
{
    const auto Paginas = PalavrasPorPagina(Caminho("r.pdf"));
    ASSERT_FALSE(Paginas.empty());
    auto TextoEm = [&](std::size_t Pagina, const std::string& Numero, bool Legenda) {
        const auto& Conteudo = ConteudoDoCampo(Formulario, Numero);
        const auto& Area = Legenda ? (&Conteudo - 1)->Area : Conteudo.Area;
        std::string Texto;
        for (const TPalavra& Palavra : Paginas[Pagina]) {
            if (Dentro(Palavra, Area)) {
                Texto += (Texto.empty() ? "" : " ") + Palavra.Texto;
            }
        }
        return Texto;
    };
    // The company name is shrunk (and wrapped, were it longer still), its start kept whole.
    EXPECT_THAT(TextoEm(0, "02", false), ::testing::StartsWith("Companhia Brasileira de Distribuição de Tecidos"));
    // The README's descriptions title their lines in full.
    const std::string Titulo43 = TextoEm(0, "43", true);
    EXPECT_TRUE(Titulo43 == "43 Diferença salarial de acordo coletivo" || Titulo43.find("…") != std::string::npos)
        << Titulo43;
    EXPECT_THAT(TextoEm(0, "51", true), HasSubstr("Empréstimo consignado"));
}

TEST_F(FormularioImpresso, ViasEComplementarMarcadas)
{
    const auto Paginas = PalavrasPorPagina(Caminho("r.pdf"));
    int Primeiras = 0;
    int Segundas = 0;
    int Complementares = 0;
    for (std::size_t P = 0; P + 1 < Paginas.size(); ++P) {
        std::string Texto;
        for (const TPalavra& Palavra : Paginas[P]) {
            Texto += Palavra.Texto + " ";
        }
        const bool Primeira = Texto.find("1ª via") != std::string::npos;
        const bool Segunda = Texto.find("2ª via") != std::string::npos;
        EXPECT_NE(Primeira, Segunda) << "página " << P + 1;
        // Copies alternate: first, second, first, ...
        EXPECT_EQ(Primeira, P % 2 == 0) << "página " << P + 1;
        Primeiras += Primeira;
        Segundas += Segunda;
        Complementares += Texto.find("RESCISÃO COMPLEMENTAR") != std::string::npos;
    }
    EXPECT_EQ(Primeiras, 6);
    EXPECT_EQ(Segundas, 6);
    EXPECT_EQ(Complementares, 2);  // the sample's one complementary termination, both copies
}

TEST_F(FormularioImpresso, CaracteresEspeciaisSaemCertosNoPdf)
{
    const std::string Texto = Saida("pdftotext -layout " + Citado(Caminho("r.pdf")) + " -");
    EXPECT_THAT(Texto, HasSubstr("José & <Filhos> \"Aspas\" 'Apóstrofo' S\xEF\xBF\xBD"));
}

TEST_F(FormularioImpresso, HtmlNoChromiumNaoTransbordaEImprimeAsMesmasPaginas)
{
    const std::string Pagina = LerArquivo(Caminho("r.html"));
    ASSERT_THAT(Pagina, HasSubstr("</html>"));
    EscreverArquivo(Caminho("verificar.html"), Pagina + ScriptVerificacao);
    const std::string Dom = Saida(Chromium(Caminho("perfil-dom")) + "--window-size=1280,1024 --dump-dom " +
                                  Citado("file://" + Caminho("verificar.html")));
    std::smatch M;
    ASSERT_TRUE(std::regex_search(Dom, M, std::regex(R"(textos=(\d+) transbordam=(.*) rolagem=(\w+))"))) << Dom.size();
    EXPECT_GT(std::stoi(M.str(1)), 1000);
    EXPECT_EQ(M.str(2), "[]");
    EXPECT_EQ(M.str(3), "false");  // a sheet's width fits a desktop window, whatever its texts

    Saida(Chromium(Caminho("perfil-pdf")) + "--no-pdf-header-footer --print-to-pdf=" + Citado(Caminho("html.pdf")) +
          " " + Citado("file://" + Caminho("r.html")));
    EXPECT_EQ(Paginas(Caminho("html.pdf")), Paginas(Caminho("r.pdf")));
    EXPECT_THAT(Campo(Saida("pdfinfo " + Citado(Caminho("html.pdf"))), "Page size"), HasSubstr("(A4)"));
    const std::string Texto = Saida("pdftotext -layout " + Citado(Caminho("html.pdf")) + " -");
    EXPECT_THAT(Texto, HasSubstr("José & <Filhos> \"Aspas\" 'Apóstrofo' S\xEF\xBF\xBD"));
    EXPECT_THAT(Texto, HasSubstr("Companhia Brasileira de Distribuição de Tecidos"));
}

}  // namespace
