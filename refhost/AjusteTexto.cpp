#include "refhost/AjusteTexto.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/TObject.h"

namespace {

constexpr const char* Reticencias = "…";
// Sizes go down in quarter points; a text is kept this far from the edges of its place, so that a browser that
// measures the same type a little differently still keeps it inside.
constexpr double PassoTamanho = 0.25;
constexpr double Folga = 0.6;

// The length of the valid UTF-8 sequence at Texto[I], or 0.
std::size_t SequenciaValida(const std::string& Texto, std::size_t I)
{
    const auto Byte = [&](std::size_t J) { return static_cast<unsigned char>(Texto[J]); };
    const unsigned char C = Byte(I);
    std::size_t Tamanho = 0;
    char32_t Ponto = 0;
    if (C < 0x80) {
        return 1;
    }
    if (C >= 0xC2 && C <= 0xDF) {
        Tamanho = 2;
        Ponto = C & 0x1F;
    } else if (C >= 0xE0 && C <= 0xEF) {
        Tamanho = 3;
        Ponto = C & 0x0F;
    } else if (C >= 0xF0 && C <= 0xF4) {
        Tamanho = 4;
        Ponto = C & 0x07;
    } else {
        return 0;
    }
    if (I + Tamanho > Texto.size()) {
        return 0;
    }
    for (std::size_t J = 1; J < Tamanho; ++J) {
        if ((Byte(I + J) & 0xC0) != 0x80) {
            return 0;
        }
        Ponto = (Ponto << 6) | (Byte(I + J) & 0x3F);
    }
    // The shortest form is the only valid one: "/" written in two bytes is refused.
    constexpr std::array<char32_t, 5> Menor = {0, 0, 0x80, 0x800, 0x10000};
    if (Ponto < Menor.at(Tamanho) || Ponto > 0x10FFFF || (Ponto >= 0xD800 && Ponto <= 0xDFFF)) {
        return 0;
    }
    return Tamanho;
}

std::string AparadoADireita(std::string Texto)
{
    while (!Texto.empty() && Texto.back() == ' ') {
        Texto.pop_back();
    }
    return Texto;
}

}  // namespace

std::string TextoExibivel(const std::string& Texto)
{
    std::string Resultado;
    Resultado.reserve(Texto.size());
    for (std::size_t I = 0; I < Texto.size();) {
        const std::size_t Tamanho = SequenciaValida(Texto, I);
        if (Tamanho == 0) {
            Resultado += "\xEF\xBF\xBD";
            ++I;
            continue;
        }
        const auto C = static_cast<unsigned char>(Texto[I]);
        // C0 controls, DEL and the C1 controls (U+0080..U+009F) would move or hide text.
        const bool Controle = (Tamanho == 1 && (C < 0x20 || C == 0x7F)) ||
                              (Tamanho == 2 && C == 0xC2 && static_cast<unsigned char>(Texto[I + 1]) < 0xA0);
        if (Controle) {
            Resultado += ' ';
        } else {
            Resultado.append(Texto, I, Tamanho);
        }
        I += Tamanho;
    }
    return Resultado;
}

void TAjustador::TLiberar::operator()(void* Objeto) const { g_object_unref(Objeto); }

void TAjustador::TLiberarFonte::operator()(PangoFontDescription* Fonte) const { pango_font_description_free(Fonte); }

TAjustador::TAjustador(const std::string& Fonte, double Minimo) : FMinimo(Minimo)
{
    // The thread's shared map: a new one reads the font configuration again (tens of milliseconds and a few
    // threads), which a run writing one PDF per contract would pay for every file. The context below, with
    // outlines unhinted, still measures as the PDF draws, whatever the screen's settings are.
    FMapa.reset(PANGO_FONT_MAP(g_object_ref(pango_cairo_font_map_get_default())));
    if (!FMapa) {
        throw Exception("Não foi possível preparar as fontes do formulário.");
    }
    FContexto.reset(pango_font_map_create_context(FMapa.get()));
    const std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> Opcoes(
        cairo_font_options_create(), &cairo_font_options_destroy);
    if (!FContexto || cairo_font_options_status(Opcoes.get()) != CAIRO_STATUS_SUCCESS) {
        throw Exception("Não foi possível preparar as fontes do formulário.");
    }
    cairo_font_options_set_hint_style(Opcoes.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(Opcoes.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(FContexto.get(), Opcoes.get());
    FLayout.reset(pango_layout_new(FContexto.get()));
    FFonte.reset(pango_font_description_from_string(Fonte.c_str()));
    if (!FLayout || !FFonte) {
        throw Exception("Não foi possível preparar a fonte '" + Fonte + "' do formulário.");
    }
    pango_font_description_set_family(FFonte.get(), Fonte.c_str());
}

TAjustador::~TAjustador() = default;

void TAjustador::Fonte(double Tamanho, bool Negrito)
{
    if (Tamanho == FTamanhoAtual && Negrito == FNegritoAtual) {
        return;
    }
    pango_font_description_set_absolute_size(FFonte.get(), Tamanho * PANGO_SCALE);
    pango_font_description_set_weight(FFonte.get(), Negrito ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(FLayout.get(), FFonte.get());
    FTamanhoAtual = Tamanho;
    FNegritoAtual = Negrito;
}

PangoLayout* TAjustador::Preparar(const std::string& Linha, double Tamanho, bool Negrito)
{
    // A text is drawn right after it was measured: the layout already holds it, shaped.
    if (FPronto && Tamanho == FTamanhoAtual && Negrito == FNegritoAtual && Linha == FTextoAtual) {
        return FLayout.get();
    }
    Fonte(Tamanho, Negrito);
    pango_layout_set_width(FLayout.get(), -1);
    pango_layout_set_text(FLayout.get(), Linha.data(), static_cast<int>(Linha.size()));
    FTextoAtual = Linha;
    FPronto = true;
    return FLayout.get();
}

double TAjustador::Medir(const std::string& Texto, double Tamanho, bool Negrito, double* Altura)
{
    PangoRectangle Logico{};
    pango_layout_get_extents(Preparar(Texto, Tamanho, Negrito), nullptr, &Logico);
    if (Altura != nullptr) {
        *Altura = static_cast<double>(Logico.height) / PANGO_SCALE;
    }
    return static_cast<double>(Logico.width) / PANGO_SCALE;
}

// The longest start of Texto that fits Largura with "…" after it.
std::string TAjustador::Cortar(const std::string& Texto, double Largura, double Tamanho, bool Negrito)
{
    std::vector<std::size_t> Fronteiras;  // byte offsets of the code points
    for (std::size_t I = 0; I < Texto.size(); ++I) {
        if ((static_cast<unsigned char>(Texto[I]) & 0xC0) != 0x80) {
            Fronteiras.push_back(I);
        }
    }
    Fronteiras.push_back(Texto.size());
    std::size_t Cabe = 0;
    std::size_t NaoCabe = Fronteiras.size();
    while (NaoCabe - Cabe > 1) {
        const std::size_t Meio = (Cabe + NaoCabe) / 2;
        const std::string Tentativa = AparadoADireita(Texto.substr(0, Fronteiras[Meio])) + Reticencias;
        (Medir(Tentativa, Tamanho, Negrito) <= Largura ? Cabe : NaoCabe) = Meio;
    }
    return AparadoADireita(Texto.substr(0, Fronteiras[Cabe])) + Reticencias;
}

TTextoAjustado TAjustador::Ajustar(const std::string& Valor, const TFormulario::TCampoTexto& Campo)
{
    const std::string Texto = TextoExibivel(Valor);
    const double Largura = Campo.Area.Largura * PontosPorMm - Folga;
    const double Altura = Campo.Area.Altura * PontosPorMm;
    const bool Negrito = Campo.Negrito;
    TTextoAjustado Resultado;

    double AlturaLinha = 0;
    const double Natural = Medir(Texto, Campo.Tamanho, Negrito, &AlturaLinha);
    // Type too tall for a low place is made smaller first, whatever its width.
    const double Maior = AlturaLinha > Altura ? Campo.Tamanho * Altura / AlturaLinha : Campo.Tamanho;
    const double Minimo = std::min(FMinimo, Maior);
    double Tamanho = Maior;
    if (Natural > Largura) {
        Tamanho = std::min(Maior, std::floor(Campo.Tamanho * Largura / Natural / PassoTamanho) * PassoTamanho);
    }
    while (Tamanho >= Minimo) {
        const double Medida = Medir(Texto, Tamanho, Negrito, &AlturaLinha);
        if (Medida <= Largura) {
            Resultado.Tamanho = Tamanho;
            Resultado.AlturaLinha = AlturaLinha;
            if (!Texto.empty()) {
                Resultado.Linhas.push_back({Texto, Medida});
            }
            return Resultado;
        }
        Tamanho -= PassoTamanho;
    }

    // At the minimum: as many lines as the place holds, two at most, the last one cut when the text goes on.
    Medir(Texto, Minimo, Negrito, &AlturaLinha);
    Resultado.Tamanho = Minimo;
    Resultado.AlturaLinha = AlturaLinha;
    const int Linhas = AlturaLinha * 2 <= Altura ? 2 : 1;
    std::string Resto = Texto;
    if (Linhas == 2) {
        Preparar(Texto, Minimo, Negrito);
        pango_layout_set_width(FLayout.get(), static_cast<int>(Largura * PANGO_SCALE));
        FPronto = false;
        pango_layout_set_wrap(FLayout.get(), PANGO_WRAP_WORD_CHAR);
        PangoLayoutLine* Segunda = pango_layout_get_line_readonly(FLayout.get(), 1);
        if (Segunda != nullptr) {
            const auto Inicio = static_cast<std::size_t>(Segunda->start_index);
            const std::string Primeira = AparadoADireita(Texto.substr(0, Inicio));
            Resultado.Linhas.push_back({Primeira, Medir(Primeira, Minimo, Negrito)});
            Resto = Texto.substr(Inicio);
        }
    }
    const double Medida = Medir(Resto, Minimo, Negrito);
    if (Medida <= Largura) {
        Resultado.Linhas.push_back({Resto, Medida});
    } else {
        std::string Cortado = Cortar(Resto, Largura, Minimo, Negrito);
        const double MedidaCortado = Medir(Cortado, Minimo, Negrito);
        Resultado.Linhas.push_back({std::move(Cortado), MedidaCortado});
    }
    return Resultado;
}
