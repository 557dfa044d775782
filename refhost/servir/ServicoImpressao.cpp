/*
 * Serves the requests about receipts: which queries can print them, which contracts a query holds,
 * and the printing itself, as one document or as a zip of one PDF per contract. The last three
 * start with Preparar, which opens a database of the request's own and gathers the problems; if
 * there are any, they are returned and nothing is printed. Executar then runs the module, and
 * AnotarResultado copies the outcome. What is refused before the run goes to Problemas, what
 * breaks during or after it to Falha.
 */
#include "refhost/servir/ServicoImpressao.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <streambuf>

#include "platform/Formatacao.h"
#include "platform/Texto.h"
#include "refhost/Impressao.h"
#include "refhost/ParametrosRelatorio.h"
#include "refhost/VerificacaoPrevia.h"
#include "refhost/assinatura/ProcessamentoPdf.h"
#include "refhost/dados/Banco.h"
#include "refhost/dados/ContratoBanco.h"
#include "refhost/escrita/Escritor.h"
#include "refhost/escrita/EscritorPasta.h"
#include "refhost/escrita/ResumoImpressao.h"
#include "refhost/folha/FuncoesBanco.h"
#include "refhost/servir/ArquivoZip.h"
#include "refhost/servir/FuncoesPorThread.h"
#include "refhost/servir/PastaPrivada.h"

namespace {

// A document kept in memory up to a size; past it every write fails, which ends the run at the writer's next
// flush, and the run is told why.
class TDocumentoLimitado final : public std::streambuf {
public:
    explicit TDocumentoLimitado(std::size_t Maximo) : FMaximo(Maximo) {}

    std::string& Texto() { return FTexto; }
    bool Excedido() const { return FExcedido; }

protected:
    // The buffer has no put area, so single characters come here and take the same path as longer
    // writes. An eof carries no character and counts as success.
    int_type overflow(int_type C) override
    {
        if (traits_type::eq_int_type(C, traits_type::eof())) {
            return traits_type::not_eof(C);
        }
        const char Caractere = traits_type::to_char_type(C);
        return xsputn(&Caractere, 1) == 1 ? C : traits_type::eof();
    }

    std::streamsize xsputn(const char* Dados, std::streamsize Tamanho) override
    {
        const auto N = static_cast<std::size_t>(Tamanho);
        // A write is taken whole or not at all. With a limit of 10 and 8 bytes held, 3 more are
        // refused and the text stays at 8; the flag stays set, so a later single byte is refused
        // as well.
        if (FExcedido || FTexto.size() + N > FMaximo) {
            FExcedido = true;
            return 0;
        }
        FTexto.append(Dados, N);
        return Tamanho;
    }

private:
    std::size_t FMaximo;
    std::string FTexto;
    bool FExcedido = false;
};

// What a request's run stands on once every check has passed: its own snapshot of the database and the main
// query open on it.
struct TPreparacao {
    std::vector<std::string> Problemas;
    std::unique_ptr<TBanco> Banco;
    std::map<std::string, std::string> Parametros;
    std::optional<TDescricaoConsulta> Principal;
    // Declared after Banco and so destroyed before it: the query must not outlive the database it
    // is open on.
    std::unique_ptr<TDataSet> Dados;
};

// The checks of a command line run, in the same order, with the same messages.
TPreparacao Preparar(const std::string& Banco, const TPedidoImpressao& Pedido, const TModelo& Modelo,
                     const TFormulario& Formulario)
{
    TPreparacao P;
    TProblemas Problemas;
    // The defaults go in first, so the request's values replace them. A name that fails its check
    // leaves the default values as they are.
    P.Parametros = ParametrosPadrao();
    for (const auto& Parametro : Pedido.Parametros) {
        if (Problemas.Tentar([&] {
                ValidarNomeParametro(Parametro.first);
                return true;
            })) {
            P.Parametros[Parametro.first] = Parametro.second;
        }
    }
    if (auto Aberto = Problemas.Tentar([&] { return AbrirBanco(Banco); })) {
        P.Banco = std::move(*Aberto);
    }
    // These checks need the open database; without it, the problems found so far are all that is
    // reported.
    if (P.Banco) {
        P.Principal = VerificarBanco(*P.Banco, Pedido.Consulta, &Modelo, &Formulario, P.Parametros, Problemas);
    }
    // An empty list is what allows P.Banco to be used here without a test, and the callers to use
    // P.Dados and P.Principal.
    if (Problemas.Vazia()) {
        Problemas.Tentar([&] {
            P.Dados = P.Banco->AbrirConsulta(Pedido.Consulta, ParametrosParaConsulta(P.Parametros).get());
            // No set at all means the whole query; a set that is present but empty keeps no row.
            if (Pedido.Contratos) {
                P.Dados = std::make_unique<TDataSetSelecionado>(std::move(P.Dados), *Pedido.Contratos);
            }
            P.Dados->RecordCount();  // a count that fails is refused here, as on the command line
            return true;
        });
    }
    P.Problemas = Problemas.Lista();
    return P;
}

std::string DataLegivel(const std::string& Iso)
{
    // Only the length and the two dashes are looked at: "2024-03-15" becomes "15/03/2024", and any
    // other text comes back as it is.
    const bool EhIso = Iso.size() == 10 && Iso[4] == '-' && Iso[7] == '-';
    return EhIso ? Iso.substr(8, 2) + "/" + Iso.substr(5, 2) + "/" + Iso.substr(0, 4) : Iso;
}

// A size as people read it: whole megabytes, or kilobytes below one.
std::string TextoTamanho(std::size_t Bytes)
{
    constexpr std::size_t Kilo = 1024;
    // Both divisions round down: 1572864 bytes read as "1 MB", and 1023 as "0 KB".
    return Bytes >= Kilo * Kilo ? std::to_string(Bytes / (Kilo * Kilo)) + " MB" : std::to_string(Bytes / Kilo) + " KB";
}

bool TemColunasDoRecibo(const std::vector<std::string>& Colunas)
{
    const auto Tem = [&](std::string_view Nome) {
        return std::any_of(Colunas.begin(), Colunas.end(),
                           [&](const std::string& Coluna) { return IgualIgnorandoCaixa(Coluna, Nome); });
    };
    // Each column the receipt reads must be there under its own name or, where it has one, its
    // substitute's. Case is ignored.
    return std::all_of(ColunasLidasPeloRecibo.begin(), ColunasLidasPeloRecibo.end(), [&](const TColunaLida& Coluna) {
        return Tem(Coluna.Nome) || (!Coluna.Substituta.empty() && Tem(Coluna.Substituta));
    });
}

// How a run that was not refused ended, for the page.
void AnotarResultado(const TResumoImpressao& Resumo, std::optional<std::string> Falha, TImpressao& Impressao)
{
    Impressao.Mensagens = Resumo.LinhasMensagens();
    Impressao.SemRecibos = Resumo.SemRecibos();
    Impressao.Falha = std::move(Falha);
    Impressao.Recibos = Resumo.Recibos();
    Impressao.Copias = Resumo.Copias();
}

// The print run of a prepared request into Escritor, closed as the command line closes it, then Entregar; the
// first failure comes back. A page's run has no Ctrl-C: nothing asks it to stop.
std::optional<std::string> Executar(
    TPreparacao& P, const TPedidoImpressao& Pedido, const TModelo& Modelo, const TFormulario& Formulario,
    const TModulo& Modulo, TEscritor& Escritor, TResumoImpressao& Resumo, std::function<void()> Entregar = [] {})
{
    // Funcoes comes before Instalacao so that the thread's pointer is put back before the
    // functions it points to are destroyed.
    TFuncoesBanco Funcoes(*P.Banco);
    const TFuncoesDaThread Instalacao(Funcoes);
    // P.Dados is moved away, so a TPreparacao serves one run only. P.Principal must have a value,
    // which the callers ensure by returning first when there are problems.
    return RodarModulo({.Modulo = Modulo,
                        .Dados = std::move(P.Dados),
                        .Parametros = P.Parametros,
                        .Consulta = Pedido.Consulta,
                        .Principal = *P.Principal,
                        .Escritor = Escritor,
                        .Resumo = Resumo,
                        .Barra = nullptr,
                        .PedidoParar = [] { return false; },
                        .AvisosDoHost =
                            [&] {
                                return AvisosParametrosSemUso(Pedido.Parametros, Pedido.Consulta, *P.Principal, Modelo,
                                                              Formulario);
                            },
                        .Entregar = std::move(Entregar),
                        .Repartir = {}})
        .Falha;
}

// What a run stopped at its limit says.
std::string TextoLimite(std::size_t Maximo, const std::string& Oque)
{
    return Oque + " passou de " + TextoTamanho(Maximo) + " e foi interrompido; escolha menos contratos.";
}

// Text without the private folder's path, which means nothing to the clerk.
std::string SemPasta(std::string Texto, const std::string& Pasta)
{
    // The search goes on from Em itself, because the erase moved the following text there. Pasta
    // must not be empty, or the loop would never end; the callers pass a path with its final
    // slash, so "/tmp/x/recibos" becomes "recibos".
    for (std::size_t Em = Texto.find(Pasta); Em != std::string::npos; Em = Texto.find(Pasta, Em)) {
        Texto.erase(Em, Pasta.size());
    }
    return Texto;
}

}  // namespace

TServicoImpressao::TServicoImpressao(std::string Banco, const TModelo& Modelo, const TFormulario& Formulario,
                                     const TModulo& Modulo, std::size_t TamanhoMaximo)
    : FBanco(std::move(Banco)), FModelo(Modelo), FFormulario(Formulario), FModulo(Modulo), FTamanhoMaximo(TamanhoMaximo)
{
}

std::vector<TConsultaPrincipal> TServicoImpressao::Consultas() const
{
    // Each call opens the database anew and closes it on return.
    const std::unique_ptr<TBanco> Banco = AbrirBanco(FBanco);
    std::vector<TConsultaPrincipal> Consultas;
    for (const auto& Linha :
         Banco->LerLinhas("SELECT Nome FROM ConsultaSQL ORDER BY Nome", nullptr, "a lista das consultas")) {
        // A row whose name is null or not a text is passed over.
        if (Linha.empty() || Linha[0].Tipo() != Variant::TTipo::Texto) {
            continue;
        }
        const std::string Nome = Linha[0].ComoTexto();
        // The try is inside the loop so that one failing query does not end the list.
        try {
            const TDescricaoConsulta Descricao = Banco->DescreverConsulta(Nome);
            if (TemColunasDoRecibo(Descricao.Colunas)) {
                Consultas.push_back({Nome, TiposDosParametros(Banco->TextoConsulta(Nome), Descricao.Parametros)});
            }
        } catch (const Exception&) {
            // A query that does not prepare is no main query; chosen all the same, the checks tell what is wrong.
        }
    }
    return Consultas;
}

TListaContratos TServicoImpressao::Contratos(const TPedidoImpressao& Pedido) const
{
    TPreparacao P = Preparar(FBanco, Pedido, FModelo, FFormulario);
    TListaContratos Lista;
    Lista.Problemas = std::move(P.Problemas);
    if (!Lista.Problemas.empty()) {
        return Lista;
    }
    TDataSet& Dados = *P.Dados;
    // An empty result is not a problem: the reason goes to SemRecibos and the list stays empty.
    if (Dados.IsEmpty()) {
        Lista.SemRecibos = TextoSemRecibos(Pedido.Consulta, ValoresDaConsulta(*P.Principal, P.Parametros));
        return Lista;
    }
    // This column may be missing: a negative index leaves the name empty.
    const int Nome = Dados.IndiceCampo("NomeEmpregado");
    const TField Data = Dados.FieldByName("DATARESC");
    const TField Evento = Dados.FieldByName("CodigoEvento");
    const TField Valor = Dados.FieldByName("ValorEvento");
    std::optional<TChaveContrato> Ultima;
    TContratoSelecionado* Atual = nullptr;
    for (Dados.First(); !Dados.Eof(); Dados.Next()) {
        TChaveContrato Chave = ChaveDaLinha(Dados);
        // A contract starts where the key differs from the row before, so rows of one contract
        // that are not together would list it twice. Ultima begins without a value and differs
        // from any key, so the first row starts one.
        if (Chave != Ultima) {
            Ultima = Chave;
            // Stays null for a contract past the limit, whose rows are then passed over; Omitidos
            // counts contracts, not rows.
            Atual = nullptr;
            if (Lista.Contratos.size() < MaximoContratosListados) {
                // A growing vector may move its elements, so the pointer is taken afresh for each
                // contract and not used after the next one is added.
                Atual = &Lista.Contratos.emplace_back();
                Atual->Chave = std::move(Chave);
            } else {
                ++Lista.Omitidos;
            }
        }
        if (Atual != nullptr) {
            // Every row of a contract carries its data; the receipt shows the last row's, and so does the list.
            Atual->Nome = Nome >= 0 ? Dados.Fields(Nome).AsString() : std::string();
            Atual->DataRescisao = DataLegivel(Data.AsString());
            // The value comes only from a row with this event code; when several have it, the last
            // one counts.
            if (Evento.AsString() == "5020") {
                Atual->ValorLiquido = FormatFloat("#,##0.00", Valor.AsFloat());
            }
        }
    }
    return Lista;
}

TImpressao TServicoImpressao::Imprimir(const TPedidoImpressao& Pedido, const std::string& Formato) const
{
    TPreparacao P = Preparar(FBanco, Pedido, FModelo, FFormulario);
    // Must run before the list is moved out below, since a certificate refused for its date adds
    // its problem to P.Problemas.
    std::unique_ptr<TProcessadorPdf> Processador = Formato == "pdf" ? ProcessadorPdf(P.Problemas) : nullptr;
    TImpressao Impressao;
    Impressao.Problemas = std::move(P.Problemas);
    if (!Impressao.Problemas.empty()) {
        return Impressao;
    }
    // The buffer, the stream and the writer are declared in this order so that each is destroyed
    // before the one it writes into.
    TDocumentoLimitado Documento(FTamanhoMaximo);
    std::ostream Saida(&Documento);
    const std::string Destino = "no documento";
    std::unique_ptr<TEscritor> Escritor = CriarEscritor(Formato, FModelo, FFormulario, Saida, Destino);
    if (!Escritor) {
        // An unknown format is raised to the caller, unlike the problems of the request, which are
        // returned.
        throw Exception("Formato '" + Formato + "' desconhecido.");
    }
    TResumoImpressao Resumo;
    // The flush is given as the delivery step, so that a write refused at the very end still makes
    // the run fail.
    std::optional<std::string> Falha =
        Executar(P, Pedido, FModelo, FFormulario, FModulo, *Escritor, Resumo, [&] { Descarregar(Saida, Destino); });
    // The run knows only that a write failed; this puts the limit as the reason in its place.
    if (Documento.Excedido()) {
        Falha = TextoLimite(FTamanhoMaximo, "O documento");
    }
    // The processor needs the finished document, so it runs after the limit was tested, and the
    // bytes it adds are not counted.
    if (!Falha && Processador) {
        try {
            Documento.Texto() = Processador->Processar(Documento.Texto());
        } catch (const std::exception& Erro) {
            Falha = Erro.what();
        }
    }
    // Handed over even when Falha is set, and may then hold only the part written before the
    // failure; the caller must look at Falha first.
    Impressao.Documento = std::move(Documento.Texto());
    AnotarResultado(Resumo, std::move(Falha), Impressao);
    return Impressao;
}

TImpressao TServicoImpressao::ImprimirPorContrato(const TPedidoImpressao& Pedido, const std::string& Prefixo) const
{
    TPreparacao P = Preparar(FBanco, Pedido, FModelo, FFormulario);
    std::unique_ptr<TProcessadorPdf> Processador = ProcessadorPdf(P.Problemas);
    TImpressao Impressao;
    if (!P.Problemas.empty()) {
        Impressao.Problemas = std::move(P.Problemas);
        return Impressao;
    }
    // Lives until the function returns, so the folder goes away on every path, after the zip was
    // read into memory.
    const TPastaPrivada Privada;
    // Prefixo names both the subfolder here and the folder inside the zip.
    const std::string Pasta = Privada.Caminho() + "/" + Prefixo;
    try {
        // The checks of a folder run, a contract whose rows are not together among them; the folder is new.
        VerificarPastaRecibos(Pasta, "pdf", false, *P.Dados, {});
        CriarPastaRecibos(Pasta);
    } catch (const Exception& Falha) {
        // Nothing was printed yet, so this is returned as a refusal, not as a failure of the run.
        Impressao.Problemas = {SemPasta(Falha.Message(), Privada.Caminho() + "/")};
        return Impressao;
    }
    // Each file as it is finished: signed, and counted against the limit, which ends the run once passed.
    std::size_t Bytes = 0;
    bool Excedido = false;
    const auto Processar = [&](std::string Pdf) {
        // The signature comes before the count, so the limit applies to the files as they go into
        // the zip. The sum runs over the whole set: with a limit of 10 MB and files of 4 MB, the
        // third brings it to 12 MB and ends the run.
        if (Processador) {
            Pdf = Processador->Processar(Pdf);
        }
        Bytes += Pdf.size();
        if (Bytes > FTamanhoMaximo) {
            // The flag outlives the exception, so the limit's message can be set after the run
            // whatever text the run returned.
            Excedido = true;
            throw Exception(TextoLimite(FTamanhoMaximo, "O conjunto dos arquivos"));
        }
        return Pdf;
    };
    std::optional<std::string> Falha;
    TResumoImpressao Resumo;
    {
        // The inner block destroys the writer before the folder is packed. No delivery step is
        // given to Executar, so its empty default is used.
        TEscritorPasta Escritor(
            Pasta, "pdf",
            [&](std::ostream& Saida, const std::string& Destino) {
                return CriarEscritor("pdf", FModelo, FFormulario, Saida, Destino);
            },
            Processar);
        Falha = Executar(P, Pedido, FModelo, FFormulario, FModulo, Escritor, Resumo);
    }
    if (Excedido) {
        Falha = TextoLimite(FTamanhoMaximo, "O conjunto dos arquivos");
    }
    // Only a complete run is packed; after a failure Documento stays empty, unlike in Imprimir.
    if (!Falha) {
        try {
            Impressao.Documento = CompactarPasta(Pasta, Prefixo);
        } catch (const std::exception& Erro) {
            Falha = Erro.what();
        }
    }
    if (Falha) {
        Falha = SemPasta(*Falha, Privada.Caminho() + "/");
    }
    AnotarResultado(Resumo, std::move(Falha), Impressao);
    return Impressao;
}

void TServicoImpressao::AssinarCom(const TCertificadoAssinatura& Certificado, const TLugarAssinatura& Area)
{
    // Replaces any signature set before; later requests use the new one.
    FAssinatura.emplace(TAssinatura{Certificado, Area});
}

std::optional<std::string> TServicoImpressao::Assinante() const
{
    return FAssinatura ? std::optional(FAssinatura->Certificado.Nome()) : std::nullopt;
}

std::unique_ptr<TProcessadorPdf> TServicoImpressao::ProcessadorPdf(std::vector<std::string>& Problemas) const
{
    // Null has two meanings: no signature was set up, or the certificate was refused and Problemas
    // has a new entry. Callers must therefore test the list before taking null as leave to print
    // unsigned.
    if (!FAssinatura) {
        return nullptr;
    }
    try {
        // The date is checked at each request, because a certificate can expire while the server
        // is running.
        FAssinatura->Certificado.ExigirValidoEm(std::time(nullptr));
    } catch (const Exception& Falha) {
        Problemas.push_back(Falha.Message());
        return nullptr;
    }
    // A signer of the run's own: it keeps the appearance it last drew.
    return std::make_unique<TProcessadorPdf>(
        std::nullopt,
        std::make_unique<TAssinadorPdf>(FAssinatura->Certificado, FAssinatura->Area, FFormulario.Fonte()));
}
