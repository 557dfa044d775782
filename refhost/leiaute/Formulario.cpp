/*
 * Turns the text of a form description into a TFormulario: its frames and texts, with places in
 * mm, and the document's title, author, type and minimum size. Carregar reads the file and hands
 * it to DeTexto, which feeds the lines in order to one TLeituraFormulario. That reader remembers
 * the current section and the sections and box numbers already used, so the order of lines
 * matters: a text that holds a value needs a [secao N] line above it. Reading stops at the first
 * mistake with an Exception. Afterwards Preencher gives the text to print in a place, and Colunas
 * and Parametros tell which names the texts refer to.
 */
#include "refhost/leiaute/Formulario.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Formatacao.h"
#include "refhost/arquivos/LeituraArquivo.h"

namespace {

constexpr const char* Tipo = "formulário";
// The caption of a box: small type in a strip along its top.
constexpr double TamanhoLegenda = 5.5;
// Lengths here are in mm and type sizes in points.
constexpr double AlturaLegenda = 2.6;
constexpr double Margem = 0.8;
constexpr double TamanhoFaixa = 7.5;
// LerTamanho's message spells out these two limits as text, so a change here has to be made there
// too.
constexpr double TamanhoMenor = 4;
constexpr double TamanhoMaior = 36;

class TLeitor {
public:
    TLeitor(const std::string& Nome, int Linha) : FNome(Nome), FLinha(Linha) {}
    [[noreturn]] void Falhar(const std::string& Motivo) const
    {
        throw Exception(std::string(Tipo) + " '" + FNome + "', linha " + IntToStr(FLinha) + ": " + Motivo);
    }
    TModelo::TLinhaModelo Texto(const std::string& Texto) const
    {
        return TModelo::LerLinha(Texto, FNome, FLinha, Tipo);
    }

private:
    // A reference, not a copy: the name has to outlive the reader. Linha builds one reader per
    // line on the form's own name.
    const std::string& FNome;
    int FLinha;
};

std::string Aparar(const std::string& Texto)
{
    // Blanks and tabs only. A carriage return is not trimmed, which is why DeTexto takes it off
    // the line first.
    const auto Inicio = Texto.find_first_not_of(" \t");
    if (Inicio == std::string::npos) {
        return {};
    }
    return Texto.substr(Inicio, Texto.find_last_not_of(" \t") - Inicio + 1);
}

// Splits at each '|' and trims the parts. Empty parts are kept, so positions hold: "A||B" gives
// "A", "" and "B". Even an empty text gives one part, so callers may read the first without
// asking.
std::vector<std::string> Campos(const std::string& Texto)
{
    std::vector<std::string> Partes;
    std::string::size_type Inicio = 0;
    for (;;) {
        const auto Fim = Texto.find('|', Inicio);
        // On the last part Fim is npos and the count is far too large; substr stops at the end of
        // the text.
        Partes.push_back(Aparar(Texto.substr(Inicio, Fim - Inicio)));
        if (Fim == std::string::npos) {
            return Partes;
        }
        Inicio = Fim + 1;
    }
}

// Reads a number of zero or more, with a decimal point whatever the locale. The whole text has to
// be used up: "12,5" stops at the comma and "1e3" at the 'e', and both are refused. Any leading
// '-' is refused too, even in "-0".
double LerNumero(const std::string& Texto, const char* OQue, const TLeitor& Leitor)
{
    double Valor = 0;
    const char* Fim = Texto.data() + Texto.size();
    const auto [Onde, Erro] = std::from_chars(Texto.data(), Fim, Valor, std::chars_format::fixed);
    // A well written number too large or too small for a double gets a message of its own; the one
    // below would wrongly say it is not a number.
    if (Erro == std::errc::result_out_of_range && Onde == Fim && Texto[0] != '-') {
        Leitor.Falhar(std::string(OQue) + " '" + Texto + "' está fora do intervalo dos números aceitos");
    }
    // "nan" and "inf" read as numbers too, and would slip past every comparison with the page.
    if (Texto.empty() || Erro != std::errc() || Onde != Fim || Texto[0] == '-' || !std::isfinite(Valor)) {
        Leitor.Falhar(std::string(OQue) + " '" + Texto + "' não é um número (use o ponto nos decimais: 12.5)");
    }
    return Valor;
}

// Takes exactly four numbers from the words before the first '|'. X and Y need no test against the
// left and top edges, since LerNumero refuses negative values.
TFormulario::TArea LerArea(std::istringstream& Palavras, const TLeitor& Leitor)
{
    constexpr std::array<const char*, 4> Nomes = {"X", "Y", "a largura", "a altura"};
    std::array<double, 4> Valores{};
    for (std::size_t I = 0; I < Nomes.size(); ++I) {
        std::string Palavra;
        if (!(Palavras >> Palavra)) {
            Leitor.Falhar("faltam as medidas: escreva X Y LARGURA ALTURA em mm antes do primeiro '|'");
        }
        Valores.at(I) = LerNumero(Palavra, Nomes.at(I), Leitor);
    }
    std::string Sobra;
    if (Palavras >> Sobra) {
        Leitor.Falhar("'" + Sobra + "' depois das medidas: separe os campos com '|'");
    }
    const TFormulario::TArea Area{Valores[0], Valores[1], Valores[2], Valores[3]};
    if (Area.Largura <= 0 || Area.Altura <= 0) {
        Leitor.Falhar("largura e altura precisam ser maiores que zero");
    }
    // The small tolerance is for binary rounding: two decimals that add up to 210 on paper may
    // come out a hair above it, and an element that touches the edge would be refused.
    if (Area.X + Area.Largura > TFormulario::LarguraPagina + 1e-9 ||
        Area.Y + Area.Altura > TFormulario::AlturaPagina + 1e-9) {
        Leitor.Falhar("o elemento sai da página A4 (210 x 297 mm)");
    }
    return Area;
}

// The words may come in either order, as in "negrito direita". An empty text leaves Campo as it
// was, and a second alignment is refused even when it repeats the first.
void LerAlinhamento(const std::string& Texto, TFormulario::TCampoTexto& Campo, const TLeitor& Leitor)
{
    std::istringstream Palavras(Texto);
    bool TemAlinhamento = false;
    for (std::string Palavra; Palavras >> Palavra;) {
        if (Palavra == "negrito") {
            Campo.Negrito = true;
            continue;
        }
        using enum TFormulario::TAlinhamento;
        if (TemAlinhamento || (Palavra != "esquerda" && Palavra != "direita" && Palavra != "centro")) {
            Leitor.Falhar("alinhamento '" + Texto + "' inválido (use esquerda, direita ou centro, e negrito)");
        }
        TemAlinhamento = true;
        // Only "centro" can be left for the last case, as the test above has refused other words.
        Campo.Alinhamento = Palavra == "esquerda" ? Esquerda : Palavra == "direita" ? Direita : Centro;
    }
}

double LerTamanho(const std::string& Texto, const TLeitor& Leitor)
{
    const double Tamanho = LerNumero(Texto, "o tamanho", Leitor);
    if (Tamanho < TamanhoMenor || Tamanho > TamanhoMaior) {
        Leitor.Falhar("tamanho " + Texto + " fora de 4 a 36 pontos");
    }
    return Tamanho;
}

// Esquerda is taken off both sides: a width of 50 with 0.8 leaves 48.4. Width and height never go
// below 0.1 mm, so that a place smaller than its margins does not end up with a negative size.
TFormulario::TArea Recuar(const TFormulario::TArea& Area, double Esquerda, double Cima, double Baixo)
{
    return {Area.X + Esquerda, Area.Y + Cima, std::max(0.1, Area.Largura - 2 * Esquerda),
            std::max(0.1, Area.Altura - Cima - Baixo)};
}

}  // namespace

TFormulario TFormulario::Carregar(const std::string& Caminho)
{
    // A form is a few kilobytes; the limit only keeps a wrong file (a device, a dump) from filling memory.
    constexpr std::size_t TamanhoMaximo = std::size_t{1024} * 1024;
    std::string Texto;
    try {
        Texto = LerArquivoInteiro(Caminho, TamanhoMaximo);
    } catch (const Exception& Falha) {
        throw Exception(std::string(Tipo) + " '" + Caminho + "': " + Falha.Message());
    }
    // Outside the try, since DeTexto's messages already name the form and would get the name
    // twice. The path serves as the form's name.
    return DeTexto(Texto, Caminho);
}

// The reading of one description, line by line: what the lines before have opened and used.
class TLeituraFormulario {
public:
    explicit TLeituraFormulario(TFormulario& Formulario) : FFormulario(Formulario) {}

    void Linha(const std::string& Texto, int Numero)
    {
        const TLeitor Leitor(FFormulario.FNome, Numero);
        const std::string Aparada = Aparar(Texto);
        // '#' starts a comment only at the beginning of a line; further on it is part of the text.
        if (Aparada.empty() || Aparada[0] == '#') {
            return;
        }
        if (Aparada[0] == '[') {
            Secao(Aparada, Leitor);
            return;
        }
        const auto FimPalavra = Aparada.find_first_of(" \t");
        const std::string Palavra = Aparada.substr(0, FimPalavra);
        const std::string Resto = FimPalavra == std::string::npos ? std::string() : Aparar(Aparada.substr(FimPalavra));
        // Settings are tried first, so a word that is neither a setting nor an element ends in
        // Elemento's error.
        if (!Diretiva(Palavra, Resto, Leitor)) {
            Elemento(Palavra, Resto, Leitor);
        }
    }

private:
    using TCampoTexto = TFormulario::TCampoTexto;

    void Secao(const std::string& Aparada, const TLeitor& Leitor)
    {
        std::istringstream Palavras(Aparada.substr(1));
        std::string Palavra;
        std::string Fecho;
        int Indice = 0;
        // The number stops at the bracket, so "[secao 8]" and "[secao 8 ]" read the same. When no
        // number can be read the stream fails and Fecho stays empty, which the next test catches.
        Palavras >> Palavra >> Indice >> Fecho;
        if ((Palavra != "secao" && Palavra != "seção") || Fecho != "]" || !(Palavras >> std::ws).eof()) {
            Leitor.Falhar("diretiva malformada '" + Aparada + "' (escreva [secao N])");
        }
        if (Indice < TModelo::PrimeiraSecao || Indice > TModelo::UltimaSecao) {
            Leitor.Falhar("seção " + IntToStr(Indice) + " desconhecida: o recibo imprime as seções 8 a 13");
        }
        // A section is opened once: its elements have to stand together, as it cannot be resumed
        // further down.
        if (!FSecoes.insert(Indice).second) {
            Leitor.Falhar("seção " + IntToStr(Indice) + " repetida");
        }
        FSecao = Indice;
    }

    // The settings of the whole document; false for any other word.
    bool Diretiva(const std::string& Palavra, const std::string& Resto, const TLeitor& Leitor)
    {
        if (Palavra == "titulo" || Palavra == "título") {
            // A setting given twice is not refused, unlike a section or a box number: the last one
            // counts.
            FFormulario.FTitulo = Resto;
        } else if (Palavra == "autor") {
            // The title is kept as written, but the author is read as a model line and may refer
            // to values, so Referencias looks there too.
            FFormulario.FAutor = Leitor.Texto(Resto);
        } else if (Palavra == "fonte") {
            // The family goes into the page's style sheet as it is written.
            if (Resto.empty() || Resto.find_first_of("\"';{}<>\\") != std::string::npos) {
                Leitor.Falhar("fonte '" + Resto + "' inválida: escreva o nome da família, como DejaVu Sans");
            }
            FFormulario.FFonte = Resto;
        } else if (Palavra == "minimo" || Palavra == "mínimo") {
            FFormulario.FMinimo = LerTamanho(Resto, Leitor);
        } else {
            return false;
        }
        return true;
    }

    void Elemento(const std::string& Palavra, const std::string& Resto, const TLeitor& Leitor)
    {
        if (Palavra != "caixa" && Palavra != "texto" && Palavra != "faixa") {
            Leitor.Falhar("elemento desconhecido '" + Palavra + "' (use caixa, texto ou faixa)");
        }
        const auto Barra = Resto.find('|');
        if (Barra == std::string::npos) {
            Leitor.Falhar("falta '|' depois das medidas");
        }
        std::istringstream Medidas(Resto.substr(0, Barra));
        const TFormulario::TArea Area = LerArea(Medidas, Leitor);
        const std::vector<std::string> Partes = Campos(Resto.substr(Barra + 1));
        if (Palavra == "faixa") {
            Faixa(Area, Partes, Leitor);
        } else if (Palavra == "texto") {
            TCampoTexto Campo;
            Campo.Area = Area;
            Campo.Texto = Leitor.Texto(Partes[0]);
            // The first field is the text, so alignment and size are looked for from the second
            // on.
            Acabamento(Campo, Partes, 1, Leitor);
            Acrescentar(std::move(Campo), Leitor);
        } else {
            Caixa(Area, Partes, Leitor);
        }
    }

    void Faixa(const TFormulario::TArea& Area, const std::vector<std::string>& Partes, const TLeitor& Leitor)
    {
        if (Partes.size() != 1) {
            Leitor.Falhar("a faixa leva só o título: faixa X Y L A | TÍTULO");
        }
        FFormulario.FMolduras.push_back({Area, true});
        TCampoTexto TituloFaixa;
        // 1.6 mm are taken off each side: a strip 190 mm wide leaves 186.8 mm for its title.
        TituloFaixa.Area = Recuar(Area, 2 * Margem, 0, 0);
        TituloFaixa.Texto = Leitor.Texto(Partes[0]);
        TituloFaixa.Tamanho = TamanhoFaixa;
        TituloFaixa.Alinhamento = TFormulario::TAlinhamento::Centro;
        TituloFaixa.Negrito = true;
        Acrescentar(std::move(TituloFaixa), Leitor);
    }

    void Caixa(const TFormulario::TArea& Area, const std::vector<std::string>& Partes, const TLeitor& Leitor)
    {
        if (Partes.size() < 3) {
            Leitor.Falhar("a caixa leva número, título e conteúdo: caixa X Y L A | NN | TÍTULO | CONTEÚDO");
        }
        const std::string& NumeroCampo = Partes[0];
        if (!NumeroCampo.empty()) {
            // The length is tested along with the digits, so that stoi below can neither fail nor
            // overflow.
            const bool Digitos = NumeroCampo.size() <= 2 &&
                                 std::all_of(NumeroCampo.begin(), NumeroCampo.end(),
                                             [](unsigned char C) { return C >= '0' && C <= '9'; });
            if (!Digitos) {
                Leitor.Falhar("número de campo '" + NumeroCampo + "' inválido (1 ou 2 algarismos)");
            }
            // Compared as numbers, so "7" and "07" are the same box. The set covers the whole
            // form, not one section; boxes without a number are not entered.
            if (!FNumerosCampo.insert(std::stoi(NumeroCampo)).second) {
                Leitor.Falhar("campo " + NumeroCampo + " repetido");
            }
        }
        FFormulario.FMolduras.push_back({Area, false});
        TCampoTexto Legenda;
        Legenda.Texto = Leitor.Texto(Partes[1]);
        if (!NumeroCampo.empty()) {
            // One digit is padded to two: "7" becomes "07 " and "12" becomes "12 ".
            Legenda.Prefixo = (NumeroCampo.size() == 1 ? "0" : "") + NumeroCampo + " ";
        }
        const bool TemLegenda = !Legenda.Prefixo.empty() || !Legenda.Texto.Pedacos.empty();
        // The caption takes a strip of its own above the content.
        if (TemLegenda && Area.Altura < AlturaLegenda + 2.5) {
            // 2.6 + 2.5 gives the 5.1 mm of the message. At that height the content starts 3.0 mm
            // down and stops 0.3 mm from the bottom, which leaves it 1.8 mm.
            Leitor.Falhar("caixa baixa demais para título e conteúdo (mínimo 5,1 mm)");
        }
        // The bottom margin is whatever leaves the caption 2.6 mm high: in a box of 10 mm it is
        // 7.1. This is worked out for an empty caption too, which Acrescentar then drops.
        Legenda.Area = Recuar(Area, Margem, 0.3, Area.Altura - 0.3 - AlturaLegenda);
        Legenda.Tamanho = TamanhoLegenda;
        Acrescentar(std::move(Legenda), Leitor);
        TCampoTexto Conteudo;
        // The caption ends 2.9 mm below the top and the content starts at 3.0, so they do not
        // overlap. Without a caption the content has the whole box but for its margins.
        Conteudo.Area = TemLegenda ? Recuar(Area, Margem + 0.2, AlturaLegenda + 0.4, 0.3)
                                   : Recuar(Area, Margem, 0.3, 0.3);
        Conteudo.Texto = Leitor.Texto(Partes[2]);
        Acabamento(Conteudo, Partes, 3, Leitor);
        Acrescentar(std::move(Conteudo), Leitor);
    }

    // The fields after the texts: alignment and size, both optional.
    static void Acabamento(TCampoTexto& Campo, const std::vector<std::string>& Partes, std::size_t Primeiro,
                           const TLeitor& Leitor)
    {
        if (Partes.size() > Primeiro + 2) {
            Leitor.Falhar("campos demais: depois do tamanho não vem nada");
        }
        if (Partes.size() > Primeiro) {
            LerAlinhamento(Partes[Primeiro], Campo, Leitor);
        }
        // An empty field keeps the default size. An empty alignment does the same, so "| ABC | |
        // 12" sets the size alone.
        if (Partes.size() > Primeiro + 1 && !Partes[Primeiro + 1].empty()) {
            Campo.Tamanho = LerTamanho(Partes[Primeiro + 1], Leitor);
        }
    }

    // All texts enter the form through here, so that the rule on sections is checked for each.
    // Frames are added before, and stay even when their text is dropped.
    void Acrescentar(TCampoTexto Campo, const TLeitor& Leitor)
    {
        if (Campo.Texto.TemMarcador()) {
            if (FSecao == 0) {
                Leitor.Falhar("valores só dentro de uma seção: comece o bloco com [secao N]");
            }
            // Only a text with a marker is tied to the section; a fixed one keeps the default even
            // when written inside a block.
            Campo.Secao = FSecao;
        }
        if (!Campo.Texto.Pedacos.empty() || !Campo.Prefixo.empty()) {
            FFormulario.FTextos.push_back(std::move(Campo));
        }
    }

    TFormulario& FFormulario;
    // 0 while no section has been opened.
    int FSecao = 0;
    std::set<int> FSecoes;
    std::set<int> FNumerosCampo;
};

TFormulario TFormulario::DeTexto(const std::string& Texto, const std::string& Nome)
{
    // Taken as text, the mark would glue itself to the first line and make it something else.
    if (Texto.rfind("\xEF\xBB\xBF", 0) == 0) {
        throw Exception(std::string(Tipo) + " '" + Nome +
                        "': o arquivo começa com a marca de ordem de bytes (BOM) do UTF-8; salve-o como UTF-8 sem BOM");
    }
    TFormulario Formulario(Nome);
    // One reader for all the lines, as it carries the section and the used numbers from one to the
    // next.
    TLeituraFormulario Leitura(Formulario);
    std::istringstream Entrada(Texto);
    int Numero = 0;
    for (std::string Linha; std::getline(Entrada, Linha);) {
        // getline splits at the line feed only. Left in place, the carriage return of a Windows
        // file would stick to the last field and make an empty line look like an unknown element.
        if (!Linha.empty() && Linha.back() == '\r') {
            Linha.pop_back();
        }
        // Blank and comment lines are counted too, so the number in a message is the one an editor
        // shows.
        Leitura.Linha(Linha, ++Numero);
    }
    return Formulario;
}

std::string TFormulario::Preencher(const TCampoTexto& Campo, const TValoresParametros& Parametros,
                                   const TDataSet& DataSet, const TVia& Via) const
{
    // The prefix goes in front as it is, even when the filled text comes out empty.
    return Campo.Prefixo + TModelo::Preencher(Campo.Texto, Parametros, DataSet, Via, FNome, Tipo, true);
}

// Gives each name once, in the order met, with the line where it was met first. The author is
// looked at before the texts, so its line is the one kept for a name used in both, wherever it
// stands in the form.
std::vector<TModelo::TReferencia> TFormulario::Referencias(TModelo::TOrigem Origem) const
{
    std::vector<TModelo::TReferencia> Achadas;
    const auto Juntar = [&](const TModelo::TLinhaModelo& Linha) {
        for (const TModelo::TPedaco& Pedaco : Linha.Pedacos) {
            const bool Ja = std::any_of(Achadas.begin(), Achadas.end(),
                                        [&](const TModelo::TReferencia& R) { return R.Nome == Pedaco.Texto; });
            if (Pedaco.Origem == Origem && !Ja) {
                Achadas.push_back({Pedaco.Texto, Linha.Numero});
            }
        }
    };
    Juntar(FAutor);
    for (const TCampoTexto& Campo : FTextos) {
        Juntar(Campo.Texto);
    }
    return Achadas;
}

std::vector<TModelo::TReferencia> TFormulario::Colunas() const { return Referencias(TModelo::TOrigem::Coluna); }

std::vector<TModelo::TReferencia> TFormulario::Parametros() const { return Referencias(TModelo::TOrigem::Parametro); }
