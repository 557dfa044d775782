// TModelo, the receipt template of nrwhost: for each of the report's sections 8 to 13, the lines it prints, with
// markers that take the report parameters and the columns of the main data set's current row.
//
// The language, line by line (a line's first character decides):
//   [secao N]   starts the block of section N (8 to 13); every line up to the next block is the section's,
//               blank lines included, exactly as written. "[seção N]" is the same.
//   # ...       a comment, printed nowhere.
//   \...        a literal line whose text starts after the backslash (for lines that begin with '[' or '#').
//   anything    a literal line of the current block; blank lines before the first block are ignored.
// Markers inside a literal line:
//   {p:NOME}    the report parameter NOME (the empty text when it was never set)
//   {c:COLUNA}  the column COLUNA of the current row, as text
//   {r:via}     the printed copy: "1ª via", "2ª via", ... (the host counts the copies of each contract)
//   {r:complementar}  "RESCISÃO COMPLEMENTAR" when the contract's Complementar is not empty, else nothing
//   modifiers after the name, each after a ':': a layout "<N" (left), ">N" (right) or "^N" (centred) pads the
//   value with blanks to N characters (a longer value is kept whole); a cut ".N" keeps at most N characters,
//   a longer value being cut to fewer and ended with "…", so that a long name stays in its column (cut first,
//   then padded: {c:NomeEmpresa:<40:.40}); for columns, "data" shows a date as DD/MM/AAAA and "valor" a number
//   as 1.234,50 (with the current separators). E.g. {p:C0:>17}, {c:DataAdmissao:data}.
//   Widths count characters, not bytes: an accented letter is one, also when written as a letter followed by
//   its combining accent, which a cut never separates; a byte that is not valid UTF-8 counts as one.
//   "{{" and "}}" write '{' and '}'.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/leiaute/ValoresParametros.h"
#include "refhost/leiaute/Vias.h"

class TModelo {
public:
    static constexpr int PrimeiraSecao = 8;
    static constexpr int UltimaSecao = 13;
    // A template is a page of text; a file far larger is surely not one.
    static constexpr std::size_t TamanhoMaximo = std::size_t{1024} * 1024;

    // Reads and parses a template file: a regular file of at most TamanhoMaximo bytes. A file that cannot be read,
    // or a malformed template, raises Exception naming the file ("modelo 'x', linha 12: ...").
    static TModelo Carregar(const std::string& Caminho);
    // Parses a template held in memory; Nome stands for the file in messages. A text that starts with a UTF-8
    // byte-order mark is refused.
    static TModelo DeTexto(const std::string& Texto, const std::string& Nome);

    const std::string& Nome() const { return FNome; }
    bool TemSecao(int Secao) const;
    // Whether the template holds no section at all, and so would print nothing.
    bool SemSecoes() const { return FSecoes.empty(); }

    // A name a marker of the template uses, with the first line that uses it.
    struct TReferencia {
        std::string Nome;
        int Linha = 0;
    };
    // The columns ({c:...}) and the parameters ({p:...}) the template's markers name, each once, in the order of
    // their first use.
    std::vector<TReferencia> Colunas() const;
    std::vector<TReferencia> Parametros() const;

    // The lines of a section with its markers filled; none for a section the template does not hold.
    // DataSet stands on the row to show. A column the data set lacks, or a value that a modifier cannot read,
    // raises Exception naming the template's line. Via is the copy the section belongs to.
    std::vector<std::string> Renderizar(int Secao, const TValoresParametros& Parametros, const TDataSet& DataSet,
                                        const TVia& Via = {}) const;
    // The same lines appended to Bloco, each ended by '\n': a whole section laid out in one text, as a writer puts
    // it on the page. On a failure Bloco may hold part of it.
    void RenderizarEm(std::string& Bloco, int Secao, const TValoresParametros& Parametros, const TDataSet& DataSet,
                      const TVia& Via) const;

    enum class TOrigem { Texto, Parametro, Coluna, Recibo };
    enum class TAlinhamento { Nenhum, Esquerda, Direita, Centro };
    enum class TConversao { Nenhuma, Data, Valor };

    // A piece of a line: literal text, or a marker with its modifiers.
    struct TPedaco {
        TOrigem Origem = TOrigem::Texto;
        std::string Texto;  // the literal text, or the parameter's or column's name
        TAlinhamento Alinhamento = TAlinhamento::Nenhum;
        int Largura = 0;
        int Corte = 0;  // at most this many characters; 0: never cut
        TConversao Conversao = TConversao::Nenhuma;
    };
    struct TLinhaModelo {
        int Numero = 0;  // in the template's text, for messages
        std::vector<TPedaco> Pedacos;

        // Whether the line shows anything but literal text.
        bool TemMarcador() const;
    };

    // One line of this language's text (markers and literal text), for other descriptions that show the same
    // values (the form). Tipo, Nome and Numero name the file and line in messages ("formulário 'x', linha 3: ");
    // a malformed marker raises Exception.
    static TLinhaModelo LerLinha(const std::string& Texto, const std::string& Nome, int Numero,
                                 const std::string& Tipo);
    // The line with its markers filled, as Renderizar fills each line. Isolar: each value as IsolarDado
    // (refhost/leiaute/TextoVisivel.h) gives it, for a page where texts are laid out by their direction.
    static std::string Preencher(const TLinhaModelo& Linha, const TValoresParametros& Parametros,
                                 const TDataSet& DataSet, const TVia& Via, const std::string& Nome,
                                 const std::string& Tipo, bool Isolar = false);
    // The same, appended to Texto.
    static void PreencherEm(std::string& Texto, const TLinhaModelo& Linha, const TValoresParametros& Parametros,
                            const TDataSet& DataSet, const TVia& Via, const std::string& Nome, const std::string& Tipo,
                            bool Isolar = false);

private:
    struct TSecaoModelo {
        int Linha = 0;  // the line of its "[secao N]"
        std::vector<TLinhaModelo> Linhas;
    };

    explicit TModelo(std::string Nome) : FNome(std::move(Nome)) {}
    const TSecaoModelo* AcharSecao(int Numero) const;
    std::vector<TReferencia> Referencias(TOrigem Origem) const;

    std::string FNome;
    std::map<int, TSecaoModelo> FSecoes;
};

// The number of characters of a UTF-8 text as a terminal shows them: code points, combining accents not counted,
// each byte of an invalid sequence counted as one.
std::size_t LarguraUtf8(std::string_view Texto);
