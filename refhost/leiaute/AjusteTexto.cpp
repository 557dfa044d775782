#include "refhost/leiaute/AjusteTexto.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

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

// The most characters two lines of Largura points can show at Tamanho, when none is narrower than MenorAvanco
// (per point of the size). Sizes under a point are counted as one, so that no text measured at the form's size
// reaches the layout's largest width.
std::size_t CaracteresQueCabem(double Largura, double Tamanho, double MenorAvanco)
{
    constexpr double Linhas = 2;
    return static_cast<std::size_t>(Linhas * std::max(Largura, 1.0) / (MenorAvanco * std::max(Tamanho, 1.0))) + 1;
}

// A value isolated across the break of two lines: each line closes the isolates it leaves open and reopens those
// it continues, so that every line is laid out as the value is.
void EquilibrarIsolamentos(std::vector<TLinhaAjustada>& Linhas)
{
    // FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE, as bytes.
    // NOLINTNEXTLINE(misc-misleading-bidirectional): what is looked for, not a text shown.
    constexpr std::string_view Abre = "\xE2\x81\xA8";
    constexpr std::string_view Fecha = "\xE2\x81\xA9";
    std::size_t Abertos = 0;
    for (TLinhaAjustada& Linha : Linhas) {
        std::string Texto;
        for (std::size_t I = 0; I < Abertos; ++I) {
            Texto += Abre;
        }
        Texto += Linha.Texto;
        Abertos = 0;
        for (std::size_t I = 0; I < Texto.size(); ++I) {
            if (Texto.compare(I, Abre.size(), Abre) == 0) {
                ++Abertos;
            } else if (Texto.compare(I, Fecha.size(), Fecha) == 0 && Abertos > 0) {
                --Abertos;
            }
        }
        for (std::size_t I = 0; I < Abertos; ++I) {
            Texto += Fecha;
        }
        Linha.Texto = std::move(Texto);
    }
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
        // C0 controls, DEL and the C1 controls (U+0080..U+009F) would move or hide text; the line and paragraph
        // separators (U+2028, U+2029) would break a line that a browser keeps whole.
        const bool Controle =
            (Tamanho == 1 && (C < 0x20 || C == 0x7F)) ||
            (Tamanho == 2 && C == 0xC2 && static_cast<unsigned char>(Texto[I + 1]) < 0xA0) ||
            (Tamanho == 3 && Texto.compare(I, 2, "\xE2\x80") == 0 &&
             (static_cast<unsigned char>(Texto[I + 2]) == 0xA8 || static_cast<unsigned char>(Texto[I + 2]) == 0xA9));
        if (Controle) {
            Resultado += ' ';
        } else {
            Resultado.append(Texto, I, Tamanho);
        }
        I += Tamanho;
    }
    return Resultado;
}

std::string InicioVisivel(const std::string& Texto, std::size_t Maximo)
{
    // No character takes more than 4 bytes: this many bytes hold more than Maximo whole characters.
    const std::size_t Bytes = 4 * Maximo + 4;
    std::string Inicio = TextoExibivel(Texto.size() > Bytes ? Texto.substr(0, Bytes) : Texto);
    std::size_t Caracteres = 0;
    for (std::size_t I = 0; I < Inicio.size(); ++I) {
        const auto C = static_cast<unsigned char>(Inicio[I]);
        // A combining accent (U+0300 to U+036F, CC 80 to CD AF) rides on its letter and takes no room of its own.
        const bool Acento = C == 0xCC ||
                            (C == 0xCD && I + 1 < Inicio.size() && static_cast<unsigned char>(Inicio[I + 1]) < 0xB0);
        if ((C & 0xC0) != 0x80 && !Acento && ++Caracteres > Maximo) {
            Inicio.resize(I);
            return Inicio + Reticencias;
        }
    }
    return Inicio;
}

namespace {

thread_local int MarcaFontes = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): the thread's own

}  // namespace

void SepararFontesDestaThread(int Marca) { MarcaFontes = Marca; }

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
    if (MarcaFontes != 0) {
        // Options of the screen's subpixel rendering, which a PDF never uses: told apart, cairo gives the thread
        // fonts of its own, the same ones for all its documents.
        constexpr std::array<cairo_antialias_t, 3> Suavizacoes = {CAIRO_ANTIALIAS_DEFAULT, CAIRO_ANTIALIAS_GRAY,
                                                                  CAIRO_ANTIALIAS_SUBPIXEL};
        cairo_font_options_set_subpixel_order(Opcoes.get(), static_cast<cairo_subpixel_order_t>(MarcaFontes % 5));
        cairo_font_options_set_antialias(Opcoes.get(), Suavizacoes[static_cast<std::size_t>(MarcaFontes / 5 % 3)]);
    }
    pango_cairo_context_set_font_options(FContexto.get(), Opcoes.get());
    // Every line is laid out left to right, as the html page lays it: a value written right to left is isolated
    // within it (IsolarDado), the same in both.
    pango_context_set_base_dir(FContexto.get(), PANGO_DIRECTION_LTR);
    FLayout.reset(pango_layout_new(FContexto.get()));
    // "DejaVu Sans Bold Italic" is the family and its style: both kept, and the html page is given the same.
    FFonte.reset(pango_font_description_from_string(Fonte.c_str()));
    if (!FLayout || !FFonte || pango_font_description_get_family(FFonte.get()) == nullptr) {
        throw Exception("Não foi possível preparar a fonte '" + Fonte + "' do formulário.");
    }
    pango_layout_set_auto_dir(FLayout.get(), FALSE);
    pango_font_description_unset_fields(FFonte.get(), PANGO_FONT_MASK_SIZE);
    FPesoBase = pango_font_description_get_weight(FFonte.get());
}

std::string TAjustador::Familia() const { return pango_font_description_get_family(FFonte.get()); }

std::string TAjustador::EstiloCss() const
{
    std::string Css;
    const PangoStyle Estilo = pango_font_description_get_style(FFonte.get());
    if (Estilo != PANGO_STYLE_NORMAL) {
        Css += Estilo == PANGO_STYLE_ITALIC ? " font-style: italic;" : " font-style: oblique;";
    }
    if (FPesoBase != PANGO_WEIGHT_NORMAL) {
        Css += " font-weight: " + std::to_string(static_cast<int>(FPesoBase)) + ";";
    }
    // Pango's widths in order, as CSS names them.
    constexpr std::array<const char*, 9> Larguras = {"ultra-condensed", "extra-condensed", "condensed",
                                                     "semi-condensed",  "normal",          "semi-expanded",
                                                     "expanded",        "extra-expanded",  "ultra-expanded"};
    const PangoStretch Largura = pango_font_description_get_stretch(FFonte.get());
    if (Largura != PANGO_STRETCH_NORMAL) {
        Css += std::string(" font-stretch: ") + Larguras.at(static_cast<std::size_t>(Largura)) + ";";
    }
    return Css;
}

std::optional<std::string> TAjustador::FamiliaSubstituta()
{
    Fonte(10, false);
    const std::unique_ptr<PangoFont, TLiberar> Carregada(
        pango_font_map_load_font(FMapa.get(), FContexto.get(), FFonte.get()));
    if (!Carregada) {
        return std::string("nenhuma");
    }
    const std::unique_ptr<PangoFontDescription, TLiberarFonte> Descricao(pango_font_describe(Carregada.get()));
    const char* Usada = pango_font_description_get_family(Descricao.get());
    const std::string Pedidas = Familia();
    // The family may be a list ("Liberation Sans,DejaVu Sans"): any of them is what was asked for.
    for (std::size_t Inicio = 0; Inicio <= Pedidas.size();) {
        const auto Fim = std::min(Pedidas.find(',', Inicio), Pedidas.size());
        std::string Pedida = Pedidas.substr(Inicio, Fim - Inicio);
        Pedida.erase(0, Pedida.find_first_not_of(' '));
        Pedida.erase(Pedida.find_last_not_of(' ') + 1);
        if (Usada != nullptr && g_ascii_strcasecmp(Pedida.c_str(), Usada) == 0) {
            return std::nullopt;
        }
        Inicio = Fim + 1;
    }
    return std::string(Usada != nullptr ? Usada : "nenhuma");
}

std::optional<std::string> AvisoDaFonte(const TFormulario& Formulario)
{
    TAjustador Ajustador(Formulario.Fonte(), Formulario.TamanhoMinimo());
    const std::optional<std::string> Usada = Ajustador.FamiliaSubstituta();
    if (!Usada) {
        return std::nullopt;
    }
    return "A fonte '" + Formulario.Fonte() + "' do formulário '" + Formulario.Nome() +
           "' não está instalada: os textos saem em '" + *Usada + "'.";
}

TAjustador::~TAjustador() = default;

void TAjustador::Fonte(double Tamanho, bool Negrito)
{
    if (Tamanho == FTamanhoAtual && Negrito == FNegritoAtual) {
        return;
    }
    pango_font_description_set_absolute_size(FFonte.get(), Tamanho * PANGO_SCALE);
    pango_font_description_set_weight(FFonte.get(), Negrito ? PANGO_WEIGHT_BOLD : FPesoBase);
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

double TAjustador::AlturaPorPonto(bool Negrito)
{
    double& Razao = FAlturaPorPonto.at(Negrito ? 1 : 0);
    if (Razao == 0) {
        constexpr double Tamanho = 10;
        double Altura = 0;
        Medir("M", Tamanho, Negrito, &Altura);
        Razao = Altura / Tamanho;
    }
    return Razao;
}

double TAjustador::MenorAvancoPorPonto(bool Negrito)
{
    double& Menor = FMenorAvanco.at(Negrito ? 1 : 0);
    if (Menor == 0) {
        // The narrowest letters, marks and spaces a name or an address holds.
        constexpr std::array<const char*, 16> Estreitos = {"i", "l", "j", "I", "f", "t", "r", "!",
                                                           "|", ".", ",", ":", ";", "'", " ", "ı"};
        constexpr double Tamanho = 10;
        Menor = 1;
        for (const char* Estreito : Estreitos) {
            const double Avanco = Medir(Estreito, Tamanho, Negrito) / Tamanho;
            if (Avanco > 0) {
                Menor = std::min(Menor, Avanco);
            }
        }
    }
    return Menor;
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
    const double Largura = Campo.Area.Largura * PontosPorMm - Folga;
    const double Altura = Campo.Area.Altura * PontosPorMm;
    const bool Negrito = Campo.Negrito;
    TTextoAjustado Resultado;

    // Only what the place can show is laid out; the smallest size it may come to decides how much that is.
    const double MenorTamanho = std::min(FMinimo, Altura / AlturaPorPonto(Negrito));
    const std::string Texto =
        InicioVisivel(Valor, CaracteresQueCabem(Largura, MenorTamanho, MenorAvancoPorPonto(Negrito)));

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
    EquilibrarIsolamentos(Resultado.Linhas);
    return Resultado;
}
