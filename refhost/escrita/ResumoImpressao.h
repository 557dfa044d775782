// What a run leaves for its closing: the receipts and copies printed, and the messages sent, grouped by text for
// people to read. Every writer and nrwhost's stderr close a run from it, so that they all say the same thing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The contract a message concerns: company and contract of the main data set's row at that moment, as texts.
struct TContratoMensagem {
    std::string Empresa;
    std::string Contrato;

    bool operator==(const TContratoMensagem&) const = default;
};

// Memory stays flat however many messages a run sends: a text is kept once with its count and the first few
// contracts it concerns; beyond a number of different texts, the others are only counted (the jsonl trace has
// every message as sent).
class TResumoImpressao {
public:
    static constexpr std::size_t MaximoTextos = 100;
    static constexpr std::size_t MaximoContratosPorTexto = 10;

    // A message sent; Contrato is absent when it concerns none (the host's own, before the first row).
    void Mensagem(int Tipo, const std::string& Texto, const std::optional<TContratoMensagem>& Contrato);
    // A printed copy ended with the main data set on that row (1-based): copies of one receipt end on the same row,
    // the receipt's last.
    void FimPagina(int Linha);
    // The run selected nothing: Texto says so ("Nenhum recibo a imprimir: ...").
    void DefinirSemRecibos(std::string Texto);

    int Recibos() const { return FRecibos; }
    int Copias() const { return FCopias; }
    // Messages of the kind "aviso", every one counted.
    int Avisos() const { return FAvisos; }
    const std::optional<std::string>& SemRecibos() const { return FSemRecibos; }

    // The messages as people read them, one line per different text in the order they first came:
    // "aviso: TEXTO (empresa 7, contrato 2001)", "aviso: TEXTO (3 vezes em 2 contratos: empresa 7, contrato 2001;
    // empresa 7, contrato 2002)", with control characters shown escaped. Empty when no message was sent.
    std::vector<std::string> LinhasMensagens() const;

private:
    struct TGrupo {
        int Tipo = 0;
        std::string Texto;
        long long Vezes = 0;
        long long Contratos = 0;  // runs of messages from one contract: the data set keeps a contract's rows together
        std::vector<TContratoMensagem> Primeiros;
        std::optional<TContratoMensagem> Ultimo;
    };

    std::vector<TGrupo> FGrupos;
    long long FOutrasVezes = 0;  // messages of texts beyond MaximoTextos
    int FRecibos = 0;
    int FCopias = 0;
    int FAvisos = 0;
    int FUltimaLinha = -1;
    std::optional<std::string> FSemRecibos;
};

// "Nenhum recibo a imprimir: a consulta 'X' não selecionou nenhuma linha", with the values the query was given
// ("com pCodigoEmpresa=7 e pDataFinal=2024-03-31") when it took any.
std::string TextoSemRecibos(const std::string& Consulta,
                            const std::vector<std::pair<std::string, std::string>>& ParametrosDados);
