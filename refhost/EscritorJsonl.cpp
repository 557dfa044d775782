/*
 * Writes the events of a print run as JSON, one object per line, with the kind of event under
 * "evento" as its first member. The event methods build their members with ParJson and TextoJson
 * and hand the joined text to EscreverLinha, which adds the braces and the line end and then calls
 * Descarregar. Concluido is the exception, as it calls Descarregar without a line. TextoJson makes
 * sure that bytes which are not UTF-8 cannot spoil a line.
 */
#include "refhost/EscritorJsonl.h"

#include <string_view>
#include <utility>

#include "platform/Formatacao.h"

namespace {

// The length of the valid UTF-8 sequence that starts at Texto[I], or 0 when none does (stray continuation bytes,
// overlong forms, surrogates, values beyond U+10FFFF, truncated sequences).
std::size_t SequenciaUtf8(const std::string& Texto, std::size_t I)
{
    // Read as unsigned, because where char is signed a byte such as 0xC3 would be negative and
    // fail the range tests below.
    const auto Byte = [&](std::size_t J) { return static_cast<unsigned char>(Texto[J]); };
    const unsigned char B0 = Byte(I);
    std::size_t Tamanho = 0;
    // The allowed range of the second byte.
    unsigned char Menor = 0x80;
    unsigned char Maior = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of values below
    // 0x80.
    if (B0 >= 0xC2 && B0 <= 0xDF) {
        Tamanho = 2;
    } else if (B0 >= 0xE0 && B0 <= 0xEF) {
        Tamanho = 3;
        // After 0xE0 a second byte below 0xA0 would encode a value under U+0800, which fits in two
        // bytes; after 0xED one above 0x9F would reach the surrogates, which start at U+D800.
        Menor = B0 == 0xE0 ? 0xA0 : 0x80;
        Maior = B0 == 0xED ? 0x9F : 0xBF;
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
        Tamanho = 4;
        // In the same way 0xF0 0x90 starts at U+10000 and 0xF4 0x8F ends at U+10FFFF.
        Menor = B0 == 0xF0 ? 0x90 : 0x80;
        Maior = B0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test must come first: it keeps Byte(I + 1) from being read past the end when a
    // lead byte closes the text.
    if (I + Tamanho > Texto.size() || Byte(I + 1) < Menor || Byte(I + 1) > Maior) {
        return 0;
    }
    for (std::size_t J = 2; J < Tamanho; ++J) {
        if ((Byte(I + J) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return Tamanho;
}

// ValorJson goes in as it is, so it must already be JSON: a TextoJson result, a number or an
// object in braces.
std::string ParJson(const std::string& Nome, const std::string& ValorJson)
{
    return TextoJson(Nome) + ":" + ValorJson;
}

}  // namespace

std::string TextoJson(const std::string& Texto)
{
    static constexpr std::string_view Hexa = "0123456789abcdef";
    std::string Resultado = "\"";
    for (std::size_t I = 0; I < Texto.size();) {
        const auto C = static_cast<unsigned char>(Texto[I]);
        if (C >= 0x80) {
            const std::size_t Tamanho = SequenciaUtf8(Texto, I);
            if (Tamanho == 0) {
                Resultado += "\\ufffd";
                ++I;
            } else {
                Resultado.append(Texto, I, Tamanho);
                I += Tamanho;
            }
            continue;
        }
        switch (C) {
        case '"': Resultado += "\\\""; break;
        case '\\': Resultado += "\\\\"; break;
        case '\b': Resultado += "\\b"; break;
        case '\f': Resultado += "\\f"; break;
        case '\n': Resultado += "\\n"; break;
        case '\r': Resultado += "\\r"; break;
        case '\t': Resultado += "\\t"; break;
        default:
            if (C < 0x20) {
                Resultado += "\\u00";
                Resultado += Hexa[C >> 4];
                Resultado += Hexa[C & 0x0F];
            } else {
                Resultado += static_cast<char>(C);
            }
            break;
        }
        ++I;
    }
    Resultado += '"';
    return Resultado;
}

TEscritorJsonl::TEscritorJsonl(std::ostream& Saida, std::string Destino)
    : FSaida(Saida), FDestino(std::move(Destino))
{
}

// Objeto is the members without their braces. TextoJson has escaped line breaks inside the values,
// so an object stays on one line.
void TEscritorJsonl::EscreverLinha(const std::string& Objeto)
{
    FSaida << '{' << Objeto << "}\n";
    Descarregar(FSaida, FDestino);
}

// The map is walked in key order, so equal parameters give equal text; an empty map gives
// "parametros":{}.
void TEscritorJsonl::Secao(int Indice, int Linha, const TDataSet&,
                           const std::map<std::string, std::string>& Parametros)
{
    std::string Lista;
    for (const auto& [Nome, Valor] : Parametros) {
        if (!Lista.empty()) {
            Lista += ',';
        }
        Lista += ParJson(Nome, TextoJson(Valor));
    }
    EscreverLinha(ParJson("evento", TextoJson("secao")) + "," + ParJson("secao", IntToStr(Indice)) + "," +
                  ParJson("linha", IntToStr(Linha)) + "," + ParJson("parametros", "{" + Lista + "}"));
}

// Valor is written as a string even when it looks like a number:
// {"evento":"parametro","nome":"pCopias","valor":"2"}.
void TEscritorJsonl::Parametro(const std::string& Nome, const std::string& Valor)
{
    EscreverLinha(ParJson("evento", TextoJson("parametro")) + "," + ParJson("nome", TextoJson(Nome)) + "," +
                  ParJson("valor", TextoJson(Valor)));
}

void TEscritorJsonl::FimPagina() { EscreverLinha(ParJson("evento", TextoJson("fim_pagina"))); }

void TEscritorJsonl::Mensagem(int Tipo, const std::string& Texto)
{
    EscreverLinha(ParJson("evento", TextoJson("mensagem")) + "," + ParJson("tipo", IntToStr(Tipo)) + "," +
                  ParJson("texto", TextoJson(Texto)));
}

void TEscritorJsonl::Progresso(int Posicao, int Total)
{
    EscreverLinha(ParJson("evento", TextoJson("progresso")) + "," + ParJson("posicao", IntToStr(Posicao)) + "," +
                  ParJson("total", IntToStr(Total)));
}

// A run that ends normally has no line of its own: the trace simply ends.
void TEscritorJsonl::Concluido() { Descarregar(FSaida, FDestino); }

void TEscritorJsonl::Falhou(const std::string& Mensagem)
{
    EscreverLinha(ParJson("evento", TextoJson("erro")) + "," + ParJson("mensagem", TextoJson(Mensagem)));
}

void TEscritorJsonl::Cancelado() { EscreverLinha(ParJson("evento", TextoJson("cancelado"))); }
