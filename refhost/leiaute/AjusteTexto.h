// How a text of the form keeps to its place, measured with the same type the PDF is drawn in: at its size when it
// fits; else shrunk, down to the form's minimum; else wrapped onto a second line when the place is high enough;
// else cut with "…". The pdf and html writers both lay their texts out from this, so both print the same lines.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "refhost/leiaute/Formulario.h"

#include <pango/pango.h>

constexpr double PontosPorMm = 72.0 / 25.4;

// The text as it can be shown: invalid UTF-8 bytes become U+FFFD, control characters and the line and paragraph
// separators a blank.
std::string TextoExibivel(const std::string& Texto);
// The same kept to its first Maximo characters (a combining accent, which rides on its letter, not counted): a
// longer text is cut there and ended with "…". It costs what it keeps, however long Texto is.
std::string InicioVisivel(const std::string& Texto, std::size_t Maximo);

struct TLinhaAjustada {
    std::string Texto;
    double Largura = 0;  // points
};
struct TTextoAjustado {
    double Tamanho = 0;      // points
    double AlturaLinha = 0;  // points
    std::vector<TLinhaAjustada> Linhas;
};

// A warning for a form whose type is not installed and was replaced by another; none when it is installed.
std::optional<std::string> AvisoDaFonte(const TFormulario& Formulario);

// The worker threads of a parallel print each draw with type of their own: cairo keeps one glyph cache, behind one
// lock, for every drawing of the same font at the same size and options, and the workers would queue on it. Marca,
// not 0, tells this thread's type apart (by options of the screen's subpixel rendering, of no effect on a PDF; 14
// threads are told apart, more share); TAjustadors made on the thread afterwards use it.
void SepararFontesDestaThread(int Marca);

class TAjustador {
public:
    // Fonte: the type family, its style may follow; Minimo: the size, in points, no text is shrunk below. Raises
    // Exception when the type cannot be set up.
    TAjustador(const std::string& Fonte, double Minimo);
    ~TAjustador();
    TAjustador(const TAjustador&) = delete;
    TAjustador& operator=(const TAjustador&) = delete;

    // The type family, and its style as CSS declarations (" font-style: italic;"), empty for the regular one.
    std::string Familia() const;
    std::string EstiloCss() const;
    // The family the type was found under when it is not the one asked for (fontconfig gave another); none when
    // it is.
    std::optional<std::string> FamiliaSubstituta();

    // Valor (shown as TextoExibivel shows it) laid out in Campo's place, at Campo's size or smaller. Only the
    // start of a long value that the place can show is laid out, so the cost does not grow with its length.
    TTextoAjustado Ajustar(const std::string& Valor, const TFormulario::TCampoTexto& Campo);

    // The layout standing on one line of text at a size, ready to be drawn; valid until the next call. A caller
    // that changes the layout (a width to wrap at) calls Preparar again, or Alterado, before the next use.
    PangoLayout* Preparar(const std::string& Linha, double Tamanho, bool Negrito);
    void Alterado() { FPronto = false; }

private:
    struct TLiberar {
        void operator()(void* Objeto) const;
    };
    struct TLiberarFonte {
        void operator()(PangoFontDescription* Fonte) const;
    };

    double Medir(const std::string& Texto, double Tamanho, bool Negrito, double* Altura = nullptr);
    // The height of a line of the type, per point of its size (regular and bold).
    double AlturaPorPonto(bool Negrito);
    // The advance of the type's narrowest common character, per point of its size: what bounds the characters
    // a place can show.
    double MenorAvancoPorPonto(bool Negrito);
    void Fonte(double Tamanho, bool Negrito);
    std::string Cortar(const std::string& Texto, double Largura, double Tamanho, bool Negrito);

    double FMinimo;
    std::unique_ptr<PangoFontMap, TLiberar> FMapa;
    std::unique_ptr<PangoContext, TLiberar> FContexto;
    std::unique_ptr<PangoLayout, TLiberar> FLayout;
    std::unique_ptr<PangoFontDescription, TLiberarFonte> FFonte;
    std::array<double, 2> FAlturaPorPonto{};
    std::array<double, 2> FMenorAvanco{};
    double FTamanhoAtual = -1;
    bool FNegritoAtual = false;
    PangoWeight FPesoBase = PANGO_WEIGHT_NORMAL;  // the family's own weight, for texts not in bold
    // What the layout holds when it was left as Preparar set it.
    std::string FTextoAtual;
    bool FPronto = false;
};
