// TFormulario, the form description of nrwhost: the A4 page (portrait, 210 x 297 mm) as boxes placed in
// millimetres, each with the termination form's field number, its title and what it shows. The pdf and html
// writers lay every printed copy out from it, so both print the same page.
//
// The language, line by line (blank lines and lines starting with '#' are ignored):
//   titulo TEXTO      the document's title (PDF metadata, the HTML page's title)
//   autor TEXTO       the document's author, filled from the first receipt: e.g. autor {c:NomeEmpresa}
//   fonte FAMÍLIA     the type family of every text, its style may follow (DejaVu Sans Bold Italic); default
//                     DejaVu Sans
//   minimo N          the smallest size, in points, a text is shrunk to before it is wrapped (default 5)
//   [secao N]         the elements below take their values when section N (8 to 13) prints, until the next
//                     [secao N]; elements before the first one show literal text only
//   caixa X Y L A | NN | TÍTULO | CONTEÚDO | ALINHAMENTO | TAMANHO
//                     a bordered box at X, Y (from the page's top left corner) L wide and A high, all in mm and
//                     written with a decimal point (nan, inf and numbers beyond the page are refused); NN its
//                     field number (1 to 2 digits, printed as two; may be empty), TÍTULO the caption printed small
//                     at its top with the number, CONTEÚDO what it shows below it
//   texto X Y L A | CONTEÚDO | ALINHAMENTO | TAMANHO
//                     a text with no border or caption
//   faixa X Y L A | TÍTULO
//                     a shaded band with a section title in bold, as the form heads its parts
// TÍTULO and CONTEÚDO are written in the template's language (refhost/leiaute/Modelo.h): literal text with markers such as
// {p:C0}, {p:pNomeMae}, {c:DataAdmissao:data}, {c:RemuneracaoRescisoria:valor}, {r:via}, {r:complementar}; they
// cannot hold '|'. ALINHAMENTO is esquerda (the default), direita or centro, optionally followed by negrito;
// TAMANHO the size in points (default 9). The last fields may be left out. A text that does not fit its place is
// shrunk down to the minimum size, then wrapped onto a second line when the place is high enough, then cut with
// "…": it never runs into a neighbour.
#pragma once

#include <string>
#include <vector>

#include "refhost/leiaute/Modelo.h"

class TFormulario {
public:
    static constexpr double LarguraPagina = 210.0;  // mm
    static constexpr double AlturaPagina = 297.0;

    enum class TAlinhamento { Esquerda, Direita, Centro };

    // A rectangle of the page, in mm from the top left corner.
    struct TArea {
        double X = 0;
        double Y = 0;
        double Largura = 0;
        double Altura = 0;
    };
    // A line drawn around a box, or a shaded band.
    struct TMoldura {
        TArea Area;
        bool Sombreada = false;
    };
    // A text of the page and the place it must keep to.
    struct TCampoTexto {
        TArea Area;
        std::string Prefixo;  // the field number, before the filled text ("01 ")
        TModelo::TLinhaModelo Texto;
        double Tamanho = 9;  // points
        TAlinhamento Alinhamento = TAlinhamento::Esquerda;
        bool Negrito = false;
        int Secao = 0;  // the section that fills it; 0 for a text without markers, the same on every page
    };

    // Reads and parses a description. A file that cannot be read, or a malformed description, raises Exception
    // naming the file and the line ("formulário 'x', linha 12: ...").
    static TFormulario Carregar(const std::string& Caminho);
    // Parses a description held in memory; Nome stands for the file in messages. A text that starts with a UTF-8
    // byte-order mark is refused, as a template is.
    static TFormulario DeTexto(const std::string& Texto, const std::string& Nome);

    const std::string& Nome() const { return FNome; }
    const std::string& Titulo() const { return FTitulo; }
    const TModelo::TLinhaModelo& Autor() const { return FAutor; }
    const std::string& Fonte() const { return FFonte; }
    double TamanhoMinimo() const { return FMinimo; }
    const std::vector<TMoldura>& Molduras() const { return FMolduras; }
    const std::vector<TCampoTexto>& Textos() const { return FTextos; }
    // The columns ({c:...}) and the parameters ({p:...}) the form's texts and its author name, each once, with the
    // first line that names it: what the main query and the report must have for every box to fill.
    std::vector<TModelo::TReferencia> Colunas() const;
    std::vector<TModelo::TReferencia> Parametros() const;

    // The text's value with its markers filled, each value isolated as IsolarDado gives it (a column the data set
    // lacks raises Exception naming the line).
    std::string Preencher(const TCampoTexto& Campo, const TValoresParametros& Parametros, const TDataSet& DataSet,
                          const TVia& Via) const;

private:
    friend class TLeituraFormulario;
    explicit TFormulario(std::string Nome) : FNome(std::move(Nome)) {}
    std::vector<TModelo::TReferencia> Referencias(TModelo::TOrigem Origem) const;

    std::string FNome;
    std::string FTitulo = "Recibos de rescisão";
    TModelo::TLinhaModelo FAutor;
    std::string FFonte = "DejaVu Sans";
    double FMinimo = 5;
    std::vector<TMoldura> FMolduras;
    std::vector<TCampoTexto> FTextos;
};
