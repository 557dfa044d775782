#include "refhost/escrita/EscritorJsonl.h"

#include <array>
#include <string_view>
#include <utility>

#include "host/Relatorio.h"
#include "platform/Formatacao.h"
#include "refhost/leiaute/TextoVisivel.h"

namespace {

// The bytes a JSON string holds as they are: printable ASCII but the quote and the backslash. A table, since every
// byte of a trace is looked up in it.
constexpr std::array<bool, 256> BytesSimples = [] {
    std::array<bool, 256> Tabela{};
    for (unsigned C = 0x20; C < 0x80; ++C) {
        Tabela[C] = C != '"' && C != '\\';
    }
    return Tabela;
}();

bool Simples(unsigned char C) { return BytesSimples[C]; }

}  // namespace

void AcrescentarTextoJson(std::string& Destino, const std::string& Texto)
{
    static constexpr std::string_view Hexa = "0123456789abcdef";
    Destino += '"';
    for (std::size_t I = 0; I < Texto.size();) {
        // Most of a trace is plain ASCII, copied a run at a time.
        std::size_t Fim = I;
        while (Fim < Texto.size() && Simples(static_cast<unsigned char>(Texto[Fim]))) {
            ++Fim;
        }
        if (Fim != I) {
            Destino.append(Texto, I, Fim - I);
            I = Fim;
            continue;
        }
        const auto C = static_cast<unsigned char>(Texto[I]);
        if (C >= 0x80) {
            const std::size_t Tamanho = SequenciaUtf8(Texto, I);
            if (Tamanho == 0) {
                Destino += "\\ufffd";
                ++I;
            } else {
                Destino.append(Texto, I, Tamanho);
                I += Tamanho;
            }
            continue;
        }
        switch (C) {
        case '"': Destino += "\\\""; break;
        case '\\': Destino += "\\\\"; break;
        case '\b': Destino += "\\b"; break;
        case '\f': Destino += "\\f"; break;
        case '\n': Destino += "\\n"; break;
        case '\r': Destino += "\\r"; break;
        case '\t': Destino += "\\t"; break;
        default:
            Destino += "\\u00";
            Destino += Hexa[C >> 4];
            Destino += Hexa[C & 0x0F];
            break;
        }
        ++I;
    }
    Destino += '"';
}

std::string TextoJson(const std::string& Texto)
{
    std::string Resultado;
    AcrescentarTextoJson(Resultado, Texto);
    return Resultado;
}

TEscritorJsonl::TEscritorJsonl(std::ostream& Saida, std::string Destino) : FSaida(Saida), FDestino(std::move(Destino))
{
}

// Events and field names are the trace format's own words, plain ASCII letters and '_': they go in as they are.
void TEscritorJsonl::Iniciar(std::string_view Evento)
{
    FLinha.assign("{\"evento\":\"");
    FLinha += Evento;
    FLinha += '"';
}

void TEscritorJsonl::AcrescentarNome(std::string_view Nome)
{
    FLinha += ",\"";
    FLinha += Nome;
    FLinha += "\":";
}

void TEscritorJsonl::CampoTexto(std::string_view Nome, const std::string& Valor)
{
    AcrescentarNome(Nome);
    AcrescentarTextoJson(FLinha, Valor);
}

void TEscritorJsonl::CampoNumero(std::string_view Nome, int Valor)
{
    AcrescentarNome(Nome);
    FLinha += IntToStr(Valor);
}

void TEscritorJsonl::Terminar()
{
    FLinha += "}\n";
    FSaida.write(FLinha.data(), static_cast<std::streamsize>(FLinha.size()));
}

// A copy's lines reach the output together at its end, and the closing line with all before it: a write a copy, not
// one a line, and a trace read back after a failure still ends with the line that tells how the run ended.
void TEscritorJsonl::TerminarDescarregando()
{
    Terminar();
    Descarregar(FSaida, FDestino);
}

void TEscritorJsonl::Secao(int Indice, int Linha, const TDataSet&, const TValoresParametros& Parametros)
{
    Iniciar("secao");
    CampoNumero("secao", Indice);
    CampoNumero("linha", Linha);
    FLinha += ",\"parametros\":{";
    std::size_t Posicao = 0;
    for (const auto& [Nome, Valor] : Parametros) {
        if (Posicao != 0) {
            FLinha += ',';
        }
        if (Posicao == FNomesParametros.size() || FNomesParametros[Posicao].first != Nome) {
            GuardarNomeParametro(Posicao, Nome);
        }
        FLinha += FNomesParametros[Posicao++].second;
        AcrescentarTextoJson(FLinha, Valor);
    }
    FLinha += '}';
    Terminar();
}

void TEscritorJsonl::GuardarNomeParametro(std::size_t Posicao, const std::string& Nome)
{
    if (Posicao == FNomesParametros.size()) {
        FNomesParametros.emplace_back();
    }
    auto& [Guardado, Json] = FNomesParametros[Posicao];
    Guardado = Nome;
    Json.clear();
    AcrescentarTextoJson(Json, Nome);
    Json += ':';
}

void TEscritorJsonl::Parametro(const std::string& Nome, const std::string& Valor)
{
    Iniciar("parametro");
    CampoTexto("nome", Nome);
    CampoTexto("valor", Valor);
    Terminar();
}

void TEscritorJsonl::FimPagina()
{
    Iniciar("fim_pagina");
    TerminarDescarregando();
}

void TEscritorJsonl::LinhaMensagem(std::string_view Evento, int Tipo, const std::string& Texto)
{
    Iniciar(Evento);
    CampoNumero("tipo", Tipo);
    CampoTexto("texto", Texto);
    Terminar();
}

void TEscritorJsonl::Mensagem(int Tipo, const std::string& Texto) { LinhaMensagem("mensagem", Tipo, Texto); }

// The host's messages have an event of their own, so that a reader of the trace tells what the plug-in sent from
// what nrwhost said.
void TEscritorJsonl::MensagemHost(int Tipo, const std::string& Texto) { LinhaMensagem("mensagem_host", Tipo, Texto); }

void TEscritorJsonl::Progresso(int Posicao, int Total)
{
    Iniciar("progresso");
    CampoNumero("posicao", Posicao);
    CampoNumero("total", Total);
    Terminar();
}

// The closing line, so that a trace cut short is told from a whole one. A run that selected nothing says so in a
// message of its own first, as the other formats do. The failure's message is the one raised, as a program reading
// the trace compares it.
void TEscritorJsonl::Encerrar(const TFimImpressao& Fim)
{
    switch (Fim.Situacao) {
    case TSituacaoImpressao::Concluida:
        if (Fim.Resumo.SemRecibos()) {
            MensagemHost(tmInformacao, *Fim.Resumo.SemRecibos());
        }
        Iniciar("concluido");
        CampoNumero("recibos", Fim.Resumo.Recibos());
        CampoNumero("copias", Fim.Resumo.Copias());
        CampoNumero("avisos", Fim.Resumo.Avisos());
        break;
    case TSituacaoImpressao::Falhou:
        Iniciar("erro");
        CampoTexto("mensagem", Fim.Falha);
        break;
    case TSituacaoImpressao::Cancelada: Iniciar("cancelado"); break;
    }
    TerminarDescarregando();
}
