// The writer of --formato jsonl: the run's trace, one JSON object a line, in the order things happen (the lines
// and their fields are the project's fixed trace format). The lines of a printed copy are flushed at its end, the
// closing line at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "refhost/escrita/Escritor.h"

class TEscritorJsonl final : public TEscritor {
public:
    explicit TEscritorJsonl(std::ostream& Saida, std::string Destino = "na saída");

    void Secao(int Indice, int Linha, const TDataSet& DataSet, const TValoresParametros& Parametros) override;
    void Parametro(const std::string& Nome, const std::string& Valor) override;
    void FimPagina() override;
    void Mensagem(int Tipo, const std::string& Texto) override;
    void MensagemHost(int Tipo, const std::string& Texto) override;
    void Progresso(int Posicao, int Total) override;

private:
    void Encerrar(const TFimImpressao& Fim) override;
    // A line is built in FLinha, whose storage every line reuses: the event, then its fields, then written whole.
    void Iniciar(std::string_view Evento);
    void AcrescentarNome(std::string_view Nome);
    void CampoTexto(std::string_view Nome, const std::string& Valor);
    void CampoNumero(std::string_view Nome, int Valor);
    void LinhaMensagem(std::string_view Evento, int Tipo, const std::string& Texto);
    void Terminar();
    void TerminarDescarregando();
    // Keeps Nome as the parameter name at Posicao in a section's list, with its JSON and ':'.
    void GuardarNomeParametro(std::size_t Posicao, const std::string& Nome);

    std::ostream& FSaida;
    std::string FDestino;
    std::string FLinha;
    // Every section lists the same parameters in the same order, so each name's JSON is kept at its place (the
    // name, then its JSON) and made again only where another name stands: a trace is mostly these names.
    std::vector<std::pair<std::string, std::string>> FNomesParametros;
};

// The text as a JSON string, quotes included: quote, backslash and control characters escaped, UTF-8 passed
// through; a byte that is not part of valid UTF-8 becomes U+FFFD, so every line stays valid JSON.
std::string TextoJson(const std::string& Texto);
// The same, appended to Destino.
void AcrescentarTextoJson(std::string& Destino, const std::string& Texto);
