#include "refhost/escrita/EscritorPasta.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <set>
#include <utility>

#include "platform/TDataSet.h"
#include "platform/TObject.h"
#include "refhost/VerificacaoPrevia.h"
#include "refhost/arquivos/ErroSistema.h"
#include "refhost/assinatura/Resumo256.h"
#include "refhost/escrita/EscritorJsonl.h"

namespace {

// Existing names listed in a refusal; the count says how many more.
constexpr std::size_t NomesListados = 5;
// Receipts written before they are flushed to the disk together and put in place.
constexpr std::size_t TamanhoLote = 64;

std::string TextoDaColuna(const TDataSet& DataSet, const char* Coluna)
{
    const int Indice = DataSet.IndiceCampo(Coluna);
    return Indice < 0 ? std::string() : DataSet.Fields(Indice).AsString();
}

std::string NaPasta(const std::string& Pasta, const std::string& Nome) { return Pasta + "/" + Nome; }

// Writes Conteudo into a new file beside Caminho and gives back its name; it goes into place once it is on the
// disk (TEscritorPasta::Publicar). The temporary's name is the one --saida's temporaries have, so that a run killed
// meanwhile leaves a file that reads as what it is.
std::string GravarTemporario(const std::string& Caminho, const std::string& Conteudo)
{
    std::string Temporario =
        NaPasta(PastaDe(Caminho), "." + NomeEm(Caminho) + ".nrwhost-" + std::to_string(getpid()) + ".tmp");
    const auto Falhar = [&](int Erro) {
        static_cast<void>(unlink(Temporario.c_str()));
        return Exception("Não foi possível escrever em '" + Caminho + "': " + DescricaoErro(Erro) + ".");
    };
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is declared so
    const int Arquivo = open(Temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (Arquivo < 0) {
        throw Exception("Não foi possível escrever em '" + Caminho + "': " + DescricaoErro(errno) + ".");
    }
    std::size_t Escritos = 0;
    while (Escritos < Conteudo.size()) {
        const ssize_t Parte = write(Arquivo, Conteudo.data() + Escritos, Conteudo.size() - Escritos);
        if (Parte < 0 && errno == EINTR) {
            continue;
        }
        if (Parte < 0) {
            const int Erro = errno;
            close(Arquivo);
            throw Falhar(Erro);
        }
        Escritos += static_cast<std::size_t>(Parte);
    }
    if (close(Arquivo) != 0) {
        throw Falhar(errno);
    }
    return Temporario;
}

std::string ListaDeNomes(const std::vector<std::string>& Nomes)
{
    std::string Lista;
    for (std::size_t I = 0; I < Nomes.size() && I < NomesListados; ++I) {
        Lista += (I == 0 ? "" : ", ") + Nomes[I];
    }
    if (Nomes.size() > NomesListados) {
        Lista += " e mais " + std::to_string(Nomes.size() - NomesListados);
    }
    return Lista;
}

}  // namespace

TContratoRecibo ContratoDaLinha(const TDataSet& DataSet)
{
    return {TextoDaColuna(DataSet, "CodigoEmpresa"), TextoDaColuna(DataSet, "CodigoFuncContr"),
            TextoDaColuna(DataSet, "Complementar"), TextoDaColuna(DataSet, "NomeEmpregado")};
}

void CriarPastaRecibos(const std::string& Pasta)
{
    if (mkdir(Pasta.c_str(), 0777) != 0 && errno != EEXIST) {
        throw Exception("Não foi possível criar a pasta '" + Pasta + "': " + DescricaoErro(errno) + ".");
    }
}

void VerificarPastaRecibos(const std::string& Pasta, const std::string& Extensao, bool Substituir, TDataSet& DataSet,
                           const std::vector<TArquivoLido>& Lidos)
{
    TProblemas Problemas;
    struct stat Info {};
    bool PastaExiste = false;
    if (stat(Pasta.c_str(), &Info) == 0) {
        PastaExiste = true;
        if (!S_ISDIR(Info.st_mode)) {
            Problemas.Anotar("A saída '" + Pasta + "' de --saida-pasta não é uma pasta.");
        } else if (access(Pasta.c_str(), W_OK | X_OK) != 0) {
            Problemas.Anotar("Não é possível escrever na pasta '" + Pasta + "': " + DescricaoErro(errno) + ".");
        }
    } else if (errno != ENOENT) {
        Problemas.Anotar("Não é possível usar a pasta '" + Pasta + "': " + DescricaoErro(errno) + ".");
    } else {
        const std::string Mae = PastaDe(Pasta);
        if (stat(Mae.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) {
            Problemas.Anotar("A pasta '" + Pasta + "' não existe, nem '" + Mae + "', onde seria criada.");
        } else if (access(Mae.c_str(), W_OK | X_OK) != 0) {
            Problemas.Anotar("Não é possível criar a pasta '" + Pasta + "': " + DescricaoErro(errno) + ".");
        }
    }

    std::vector<std::string> Nomes{NomeManifesto};
    std::set<std::string> Vistos{NomeManifesto};
    std::optional<TContratoRecibo> Anterior;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
        TContratoRecibo Contrato = ContratoDaLinha(DataSet);
        if (Anterior && Anterior->MesmoContrato(Contrato)) {
            continue;
        }
        std::string Nome = NomeArquivoRecibo(Contrato, Extensao);
        if (!Vistos.insert(Nome).second) {
            Problemas.Anotar("O contrato " + Contrato.Contrato + " da empresa " + Contrato.Empresa +
                             " aparece em mais de um grupo de linhas da consulta (a consulta tem de ordenar as "
                             "linhas por contrato), e o recibo '" +
                             Nome + "' seria escrito duas vezes.");
        } else {
            Nomes.push_back(std::move(Nome));
        }
        Anterior = std::move(Contrato);
    }
    DataSet.First();

    std::vector<std::string> Existentes;
    for (const std::string& Nome : Nomes) {
        const std::string Caminho = NaPasta(Pasta, Nome);
        if (!PastaExiste) {
            continue;
        }
        Problemas.Tentar([&] {
            ExigirSaidaDistinta(IdentificarArquivo(Caminho), "'" + Caminho + "'", Lidos);
            return true;
        });
        if (lstat(Caminho.c_str(), &Info) != 0) {
            continue;
        }
        // A link or a device there would take the receipt out of the folder or into something that is no receipt.
        if (!S_ISREG(Info.st_mode)) {
            Problemas.Anotar("'" + Caminho + "' já existe e não é um arquivo comum: o recibo não é escrito sobre ele.");
            continue;
        }
        Existentes.push_back(Nome);
    }
    if (!Existentes.empty() && !Substituir) {
        Problemas.Anotar("A pasta '" + Pasta + "' já tem " +
                         (Existentes.size() == 1 ? std::string("um dos arquivos")
                                                 : std::to_string(Existentes.size()) + " dos arquivos") +
                         " que esta impressão escreveria (" + ListaDeNomes(Existentes) +
                         "): use --substituir para substituí-los ou escolha outra pasta.");
    }
    if (!Problemas.Vazia()) {
        throw Exception(Problemas.Mensagem());
    }
}

struct TEscritorPasta::TArquivo {
    TContratoRecibo Contrato;
    int Linha = 0;
    std::string Nome;
    std::ostringstream Conteudo;
    std::unique_ptr<TEscritor> Escritor;
    TResumoImpressao Resumo;
    int CopiasPedidas = 1;  // pCopias as the contract's sections saw it
};

TEscritorPasta::TEscritorPasta(std::string Pasta, std::string Extensao, TCriarEscritor Criar, TProcessar Processar)
    : FPasta(std::move(Pasta)),
      FExtensao(std::move(Extensao)),
      FCriar(std::move(Criar)),
      FProcessar(std::move(Processar)),
      FManifesto(NaPasta(FPasta, NomeManifesto))
{
}

TEscritorPasta::~TEscritorPasta()
{
    // Files never put in place go: a run that reaches its end publishes them in Encerrar.
    for (const TPendenteNoDisco& Arquivo : FLote) {
        if (!Arquivo.Temporario.empty()) {
            static_cast<void>(unlink(Arquivo.Temporario.c_str()));
        }
    }
}

void TEscritorPasta::Abrir(const TContratoRecibo& Contrato, int Linha)
{
    auto Arquivo = std::make_unique<TArquivo>();
    Arquivo->Contrato = Contrato;
    Arquivo->Linha = Linha;
    Arquivo->Nome = NomeArquivoRecibo(Contrato, FExtensao);
    Arquivo->Escritor = FCriar(Arquivo->Conteudo, "em '" + NaPasta(FPasta, Arquivo->Nome) + "'");
    FAtual = std::move(Arquivo);
    for (const TPendente& Pendente : std::exchange(FPendentes, {})) {
        Entregar(Pendente);
    }
}

void TEscritorPasta::TerminarArquivo()
{
    // Taken out first: a file that fails to be written is not tried again when the run closes.
    const std::unique_ptr<TArquivo> Arquivo = std::move(FAtual);
    FInterrompido = Arquivo->Nome;
    Arquivo->Escritor->Concluido(Arquivo->Resumo);
    const std::string Caminho = NaPasta(FPasta, Arquivo->Nome);
    Descarregar(Arquivo->Conteudo, "em '" + Caminho + "'");
    std::string Conteudo = std::move(Arquivo->Conteudo).str();
    if (FProcessar) {
        Conteudo = FProcessar(std::move(Conteudo));
    }
    std::string Temporario = GravarTemporario(Caminho, Conteudo);
    FInterrompido.reset();

    std::string Linha = "{\"arquivo\":";
    AcrescentarTextoJson(Linha, Arquivo->Nome);
    Linha += ",\"empresa\":";
    AcrescentarTextoJson(Linha, Arquivo->Contrato.Empresa);
    Linha += ",\"contrato\":";
    AcrescentarTextoJson(Linha, Arquivo->Contrato.Contrato);
    Linha += ",\"complementar\":";
    AcrescentarTextoJson(Linha, Arquivo->Contrato.Complementar);
    Linha +=
        ",\"copias\":" + std::to_string(Arquivo->Resumo.Copias()) + ",\"sha256\":\"" + Sha256DeTexto(Conteudo) + "\"}";
    FLote.push_back({std::move(Temporario), Caminho, std::move(Linha)});
    if (FLote.size() >= TamanhoLote) {
        Publicar();
    }
}

void TEscritorPasta::Publicar()
{
    if (FLote.empty()) {
        return;
    }
    // One flush of the file system for the whole batch, instead of one per file: each receipt is on the disk
    // before its name points at it, at a fraction of the cost.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is declared so
    const int Pasta = open(FPasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool NoDisco = Pasta >= 0 && syncfs(Pasta) == 0;
    const int Erro = errno;
    if (Pasta >= 0) {
        close(Pasta);
    }
    if (!NoDisco) {
        throw Exception("Não foi possível gravar no disco os recibos em '" + FPasta + "': " + DescricaoErro(Erro) +
                        ".");
    }
    for (TPendenteNoDisco& Arquivo : FLote) {
        if (rename(Arquivo.Temporario.c_str(), Arquivo.Caminho.c_str()) != 0) {
            throw Exception("Não foi possível escrever em '" + Arquivo.Caminho + "': " + DescricaoErro(errno) + ".");
        }
        Arquivo.Temporario.clear();
        ++FArquivos;
        EscreverManifesto(Arquivo.LinhaManifesto);
    }
    FLote.clear();
}

void TEscritorPasta::EscreverManifesto(const std::string& Linha)
{
    FManifesto.Fluxo() << Linha << '\n';
    Descarregar(FManifesto.Fluxo(), "em '" + NaPasta(FPasta, NomeManifesto) + "'");
}

void TEscritorPasta::Secao(int Indice, int Linha, const TDataSet& DataSet, const TValoresParametros& Parametros)
{
    // Every section of a copy stands on the contract's last row, so a new row is a new contract.
    if (!FAtual || FAtual->Linha != Linha) {
        if (FAtual) {
            TerminarArquivo();
        }
        Abrir(ContratoDaLinha(DataSet), Linha);
    }
    FEntreContratos = false;
    if (const std::string* Copias = Parametros.Procurar("pCopias")) {
        int Valor = 0;
        if (std::from_chars(Copias->data(), Copias->data() + Copias->size(), Valor).ec == std::errc()) {
            FAtual->CopiasPedidas = Valor;
        }
    }
    FAtual->Escritor->Secao(Indice, Linha, DataSet, Parametros);
}

void TEscritorPasta::Receber(TPendente Evento)
{
    if (FEntreContratos) {
        FPendentes.push_back(std::move(Evento));
    } else {
        Entregar(Evento);
    }
}

void TEscritorPasta::Entregar(const TPendente& Evento)
{
    TArquivo& Atual = *FAtual;
    switch (Evento.Tipo) {
    case TPendente::TTipo::Parametro: Atual.Escritor->Parametro(Evento.Nome, Evento.Texto); break;
    case TPendente::TTipo::Mensagem:
    case TPendente::TTipo::MensagemHost:
        Atual.Resumo.Mensagem(Evento.A, Evento.Texto,
                              TContratoMensagem{Atual.Contrato.Empresa, Atual.Contrato.Contrato});
        if (Evento.Tipo == TPendente::TTipo::MensagemHost) {
            Atual.Escritor->MensagemHost(Evento.A, Evento.Texto);
        } else {
            Atual.Escritor->Mensagem(Evento.A, Evento.Texto);
        }
        break;
    case TPendente::TTipo::Progresso: Atual.Escritor->Progresso(Evento.A, Evento.B); break;
    case TPendente::TTipo::FimPagina:
        Atual.Escritor->FimPagina();
        Atual.Resumo.FimPagina(Atual.Linha);
        break;
    }
}

void TEscritorPasta::Parametro(const std::string& Nome, const std::string& Valor)
{
    Receber({TPendente::TTipo::Parametro, Nome, Valor});
}

void TEscritorPasta::FimPagina()
{
    // A page end with no section before it, a copy left blank, belongs to the contract being written.
    FEntreContratos = FEntreContratos && !FAtual;
    Receber({TPendente::TTipo::FimPagina, {}, {}});
    // What comes next may already be the next contract's: its first section tells.
    FEntreContratos = true;
}

void TEscritorPasta::Mensagem(int Tipo, const std::string& Texto)
{
    Receber({TPendente::TTipo::Mensagem, {}, Texto, Tipo});
}

void TEscritorPasta::MensagemHost(int Tipo, const std::string& Texto)
{
    Receber({TPendente::TTipo::MensagemHost, {}, Texto, Tipo});
}

void TEscritorPasta::Progresso(int Posicao, int Total)
{
    Receber({TPendente::TTipo::Progresso, {}, {}, Posicao, Total});
}

void TEscritorPasta::Interromper()
{
    if (!FAtual) {
        return;
    }
    // A run that stops between two contracts, with every copy of the last one printed, stopped on the next
    // contract: the last one is whole and is kept. Stopped anywhere else, its receipt is cut short.
    if (FEntreContratos && FAtual->Resumo.Copias() >= FAtual->CopiasPedidas) {
        try {
            TerminarArquivo();
            return;
        } catch (const std::exception&) {
            // Not kept after all; the run's own failure is the one the user is told.
        }
    } else {
        FInterrompido = FAtual->Nome;
    }
    FAtual.reset();
}

void TEscritorPasta::Encerrar(const TFimImpressao& Fim)
{
    if (Fim.Situacao != TSituacaoImpressao::Concluida) {
        Interromper();
        FecharManifesto(Fim.Situacao == TSituacaoImpressao::Falhou ? "falhou" : "cancelado", Fim.Falha);
        return;
    }
    try {
        if (FAtual) {
            // What came after the last copy (the last progress reports) belongs to the last file.
            for (const TPendente& Pendente : std::exchange(FPendentes, {})) {
                Entregar(Pendente);
            }
            TerminarArquivo();
        }
    } catch (const std::exception& Falha) {
        // The receipts finished before the last one are still put in place, and the manifest says what happened.
        try {
            FecharManifesto("falhou", Falha.what());
        } catch (const std::exception&) {
            // The first failure is the one the user is told.
        }
        throw;
    }
    FecharManifesto("concluido", {});
}

void TEscritorPasta::FecharManifesto(const std::string& Situacao, const std::string& Mensagem)
{
    Publicar();
    std::string Linha = "{\"situacao\":\"" + Situacao + "\"";
    if (!Mensagem.empty()) {
        Linha += ",\"mensagem\":";
        AcrescentarTextoJson(Linha, Mensagem);
    }
    Linha += ",\"arquivos\":" + std::to_string(FArquivos) + "}";
    EscreverManifesto(Linha);
    FManifesto.Concluir();
}

std::string TEscritorPasta::TextoInterrupcao() const
{
    std::string Texto = FArquivos == 1 ? std::string("o recibo concluído foi mantido")
                                       : "os " + std::to_string(FArquivos) + " recibos concluídos foram mantidos";
    Texto += " em '" + FPasta + "', listados em " + NomeManifesto;
    if (FInterrompido) {
        Texto += "; '" + *FInterrompido + "', interrompido, não foi gravado";
    }
    return Texto + ".";
}
