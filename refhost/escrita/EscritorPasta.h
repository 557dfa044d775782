// The writer of --saida-pasta: one file per contract (all its copies in it) in a folder, each laid out by the
// writer of the chosen format, written beside its name once the contract's last copy is done and renamed into
// place with the next few dozen, once the file system has them on the disk; and a manifest, recibos.jsonl, with a line per file: its name, the contract, the copies and the file's
// SHA-256. A run that fails or is cancelled keeps the files already finished; a receipt cut short is dropped
// (and named to the user), and the manifest's last line says how the run ended.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "refhost/arquivos/IdentidadeArquivos.h"
#include "refhost/arquivos/SaidaSegura.h"
#include "refhost/assinatura/NomeRecibo.h"
#include "refhost/escrita/Escritor.h"

class TDataSet;

// The contract of the data set's current row; a column the query lacks reads as empty.
TContratoRecibo ContratoDaLinha(const TDataSet& DataSet);

// The manifest's name in the folder.
inline constexpr const char* NomeManifesto = "recibos.jsonl";

// Everything a run into Pasta would write, checked before anything is: Pasta is a folder (or can be made: its
// parent is one), every receipt's name is new there or, with Substituir, an existing regular file; no name is a
// link, a folder or a device, none is one of Lidos, and no two contracts of the data set share a name (a query
// that does not keep a contract's rows together would print it twice). Walks the data set once and leaves it on
// its first row. Raises Exception with every problem found.
void VerificarPastaRecibos(const std::string& Pasta, const std::string& Extensao, bool Substituir, TDataSet& DataSet,
                           const std::vector<TArquivoLido>& Lidos);

// Makes Pasta when it does not exist yet (its parent does: VerificarPastaRecibos saw to that).
void CriarPastaRecibos(const std::string& Pasta);

class TEscritorPasta final : public TEscritor {
public:
    // Makes the writer of one file: its output and where that is, for messages.
    using TCriarEscritor = std::function<std::unique_ptr<TEscritor>(std::ostream& Saida, const std::string& Destino)>;
    // What a finished file becomes before it is written (a PDF made archival or signed); nullptr keeps it as is.
    using TProcessar = std::function<std::string(std::string Conteudo)>;

    // Pasta must exist. Opens the manifest; raises Exception when it cannot be written.
    TEscritorPasta(std::string Pasta, std::string Extensao, TCriarEscritor Criar, TProcessar Processar = nullptr);
    ~TEscritorPasta() override;

    void Secao(int Indice, int Linha, const TDataSet& DataSet, const TValoresParametros& Parametros) override;
    void Parametro(const std::string& Nome, const std::string& Valor) override;
    void FimPagina() override;
    void Mensagem(int Tipo, const std::string& Texto) override;
    void MensagemHost(int Tipo, const std::string& Texto) override;
    void Progresso(int Posicao, int Total) override;

    int Arquivos() const { return FArquivos; }
    // For a run that did not finish: which receipts were kept and which was dropped, for the user.
    std::string TextoInterrupcao() const;

private:
    struct TArquivo;
    // An event that came between two contracts, given to the next contract's file once its first section says
    // which contract that is.
    struct TPendente {
        enum class TTipo { Parametro, Mensagem, MensagemHost, Progresso, FimPagina } Tipo;
        std::string Nome;
        std::string Texto;
        int A = 0;
        int B = 0;
    };

    void Receber(TPendente Evento);
    void Entregar(const TPendente& Evento);
    void Abrir(const TContratoRecibo& Contrato, int Linha);
    void TerminarArquivo();
    void Publicar();
    void Interromper();
    void Encerrar(const TFimImpressao& Fim) override;
    // The manifest's last line: how the run ended ("concluido", "falhou", "cancelado") and the failure's message.
    void FecharManifesto(const std::string& Situacao, const std::string& Mensagem);
    void EscreverManifesto(const std::string& Linha);

    std::string FPasta;
    std::string FExtensao;
    TCriarEscritor FCriar;
    TProcessar FProcessar;
    TSaidaArquivo FManifesto;
    std::unique_ptr<TArquivo> FAtual;
    std::vector<TPendente> FPendentes;
    // Finished files written beside their names, put in place a batch at a time, with their manifest lines.
    struct TPendenteNoDisco {
        std::string Temporario;
        std::string Caminho;
        std::string LinhaManifesto;
    };
    std::vector<TPendenteNoDisco> FLote;
    int FArquivos = 0;
    bool FEntreContratos = true;               // after a copy ended, before the next section says whose copy comes
    std::optional<std::string> FInterrompido;  // the name of the file dropped when the run stopped
};
