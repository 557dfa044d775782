// How a text of the form keeps to its place, measured with the same type the PDF is drawn in: at its size when it
// fits; else shrunk, down to the form's minimum; else wrapped onto a second line when the place is high enough;
// else cut with "…". The pdf and html writers both lay their texts out from this, so both print the same lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "refhost/Formulario.h"

#include <pango/pango.h>

constexpr double PontosPorMm = 72.0 / 25.4;

// The text as it can be shown: invalid UTF-8 bytes become U+FFFD, control characters a blank.
std::string TextoExibivel(const std::string& Texto);

struct TLinhaAjustada {
    std::string Texto;
    double Largura = 0;  // points
};
struct TTextoAjustado {
    double Tamanho = 0;      // points
    double AlturaLinha = 0;  // points
    std::vector<TLinhaAjustada> Linhas;
};

class TAjustador {
public:
    // Fonte: the type family; Minimo: the size, in points, no text is shrunk below. Raises Exception when the
    // type cannot be set up.
    TAjustador(const std::string& Fonte, double Minimo);
    ~TAjustador();
    TAjustador(const TAjustador&) = delete;
    TAjustador& operator=(const TAjustador&) = delete;

    // Valor (shown as TextoExibivel shows it) laid out in Campo's place, at Campo's size or smaller.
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
    void Fonte(double Tamanho, bool Negrito);
    std::string Cortar(const std::string& Texto, double Largura, double Tamanho, bool Negrito);

    double FMinimo;
    std::unique_ptr<PangoFontMap, TLiberar> FMapa;
    std::unique_ptr<PangoContext, TLiberar> FContexto;
    std::unique_ptr<PangoLayout, TLiberar> FLayout;
    std::unique_ptr<PangoFontDescription, TLiberarFonte> FFonte;
    double FTamanhoAtual = -1;
    bool FNegritoAtual = false;
    // What the layout holds when it was left as Preparar set it.
    std::string FTextoAtual;
    bool FPronto = false;
};
