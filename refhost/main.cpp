// nrwhost: prints termination receipts from a SQLite database or a PostgreSQL server through the report module, as a
// payroll host does.
// Everything that can be refused (options, database, stored query, template, module, output file) is checked before
// the first byte is written; from then on, whatever was written stays, and the output says how the run ended.
#include <unistd.h>

#include <openssl/crypto.h>

#include <csignal>
#include <ctime>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>

#include "host/FuncoesHost.h"
#include "platform/Formatacao.h"
#include "refhost/BancoExemplo.h"
#include "refhost/BarraProgresso.h"
#include "refhost/Interrupcao.h"
#include "refhost/LinhaComando.h"
#include "refhost/Modulo.h"
#include "refhost/ParametrosRelatorio.h"
#include "refhost/RelatorioHost.h"
#include "refhost/VerificacaoPrevia.h"
#include "refhost/arquivos/ArquivosLidos.h"
#include "refhost/arquivos/Caminhos.h"
#include "refhost/arquivos/SaidaSegura.h"
#include "refhost/assinatura/AssinaturaPdf.h"
#include "refhost/assinatura/CaixaAssinatura.h"
#include "refhost/assinatura/CertificadoAssinatura.h"
#include "refhost/assinatura/PdfArquivamento.h"
#include "refhost/assinatura/ProcessamentoPdf.h"
#include "refhost/assinatura/SenhaCertificado.h"
#include "refhost/dados/Banco.h"
#include "refhost/escrita/Escritor.h"
#include "refhost/escrita/EscritorPasta.h"
#include "refhost/escrita/FluxoSaida.h"
#include "refhost/escrita/ResumoImpressao.h"
#include "refhost/folha/FuncoesBanco.h"
#include "refhost/leiaute/AjusteTexto.h"
#include "refhost/leiaute/Formulario.h"
#include "refhost/leiaute/Modelo.h"
#include "refhost/leiaute/TextoVisivel.h"
#include "refhost/paralelo/ImpressaoParalela.h"
#include "refhost/servir/Servir.h"

namespace {

constexpr int SaidaConcluido = 0;
constexpr int SaidaFalhou = 1;
constexpr int SaidaUsoInvalido = 2;

// What a failed allocation is called wherever it reaches the user.
constexpr const char* MemoriaInsuficiente = "memória insuficiente";

// ComUso: the problems include the command line's, so the user is shown where the options are told.
int Recusar(const std::string& Mensagem, bool ComUso = false)
{
    std::cerr << "nrwhost: " << EscaparControles(Mensagem) << '\n';
    if (ComUso) {
        std::cerr << "Use 'nrwhost --help' para ver as opções.\n";
    }
    return SaidaUsoInvalido;
}

// The command line's problems, the first of a refusal.
TProblemas ProblemasDaLinha(const TLinhaComando& Comando)
{
    TProblemas Problemas;
    for (const std::string& Problema : Comando.Problemas) {
        Problemas.Anotar(Problema);
    }
    return Problemas;
}

int MostrarVersao(const TOpcoes& Opcoes)
{
    const TModulo Modulo(Opcoes.Plugin.value_or(ModuloPadrao()));
    const TnrwBaseDllClass* Classe = Modulo.ClassDll();
    if (Classe == nullptr) {
        return Recusar("Módulo '" + Modulo.Caminho() + "': ClassDll não devolveu classe.");
    }
    std::cout << Classe->Versao() << '\n';
    Descarregar(std::cout, "na saída padrão");
    return SaidaConcluido;
}

// The form description serves pdf and html; the other formats take it only when the user names one, so that a
// mistake in it is still told.
TFormulario CarregarFormulario(const TOpcoes& Opcoes, const std::string& Formato)
{
    if (Opcoes.Formulario) {
        return TFormulario::Carregar(*Opcoes.Formulario);
    }
    if (Formato == "pdf" || Formato == "html") {
        return TFormulario::Carregar(FormularioPadrao());
    }
    return TFormulario::DeTexto("", "(sem formulário)");
}

std::map<std::string, std::string> ParametrosIniciais(const TOpcoes& Opcoes)
{
    auto Parametros = ParametrosPadrao();
    for (const auto& [Nome, Valor] : Opcoes.Parametros) {
        Parametros[Nome] = Valor;
    }
    return Parametros;
}

// A form's type that is not installed, replaced by another, is a warning of the pdf and html runs.
void AvisarFonte(const TOpcoes& Opcoes, const TFormulario& Formulario, TResumoImpressao& Resumo, TEscritor& Escritor)
{
    if (Opcoes.Formato != "pdf" && Opcoes.Formato != "html") {
        return;
    }
    if (const std::optional<std::string> Aviso = AvisoDaFonte(Formulario)) {
        Resumo.Mensagem(tmAviso, *Aviso, std::nullopt);
        Escritor.Mensagem(tmAviso, *Aviso);
    }
}

// What became of the old output file and of the receipts, told after the failure that caused it.
std::string ComOQueFicou(const std::optional<std::string>& Falha, const std::string& Conta)
{
    return Falha ? *Falha + " " + Conta : Conta;
}

// The files the run reads, loaded; each absent when it could not be (its problem is told) or was not looked at.
struct TEntradas {
    std::unique_ptr<TBanco> Banco;
    std::optional<TModelo> Modelo;
    std::optional<TFormulario> Formulario;
    std::unique_ptr<TModulo> Modulo;
};

// What depends on an option whose value was refused is not loaded: the sample database or the default template
// would stand for nothing the user asked for.
TEntradas CarregarEntradas(const TLinhaComando& Comando, TProblemas& Problemas)
{
    const TOpcoes& Opcoes = Comando.Opcoes;
    const std::string Formato = Comando.Recusada("--formato") ? "nenhum" : Opcoes.Formato;
    TEntradas Entradas;
    if (!Comando.Recusada("--banco") && !Comando.Recusada("--consulta")) {
        if (auto Aberto =
                Problemas.Tentar([&] { return AbrirBanco(Opcoes.Banco ? *Opcoes.Banco : PrepararBancoExemplo()); })) {
            Entradas.Banco = std::move(*Aberto);
        }
    }
    if (!Comando.Recusada("--modelo")) {
        Entradas.Modelo = Problemas.Tentar([&] { return CarregarModeloDaImpressao(Opcoes.Modelo, Formato); });
    }
    if (!Comando.Recusada("--formulario")) {
        Entradas.Formulario = Problemas.Tentar([&] { return CarregarFormulario(Opcoes, Formato); });
    }
    if (!Comando.Recusada("--plugin")) {
        if (auto Carregado =
                Problemas.Tentar([&] { return std::make_unique<TModulo>(Opcoes.Plugin.value_or(ModuloPadrao())); })) {
            Entradas.Modulo = std::move(*Carregado);
        }
    }
    return Entradas;
}

// The main query, opened and counted, so that a query whose count fails is refused before anything is written.
std::unique_ptr<TDataSet> AbrirPrincipal(TBanco& Banco, const std::string& Consulta,
                                         const std::map<std::string, std::string>& Parametros)
{
    try {
        std::unique_ptr<TDataSet> Dados = Banco.AbrirConsulta(Consulta, ParametrosParaConsulta(Parametros).get());
        Dados->RecordCount();
        return Dados;
    } catch (const Exception& Falha) {
        // The checks passed and the run failed as it started (a connection dropped, a query that fails only when it
        // runs): the user learns that no receipt was written.
        throw Exception(Falha.Message() + " Nada foi escrito.");
    }
}

// Every file the run reads: no output may be one of them.
std::vector<TArquivoLido> EntradasDaImpressao(const TOpcoes& Opcoes, const TBanco* Banco)
{
    std::vector<TArquivoLido> Lidos = ArquivosLidos(Opcoes, Banco != nullptr ? Banco->ArquivoDoBanco() : std::string());
    for (const auto& [Papel, Caminho] : {std::pair{"o certificado de --assinar", &Opcoes.Assinar},
                                         std::pair{"o arquivo de senha do certificado", &Opcoes.SenhaArquivo}}) {
        if (*Caminho) {
            Lidos.push_back({Papel, **Caminho});
        }
    }
    return Lidos;
}

// What the database's role may do beyond reading, told before the first receipt, while the user can still stop.
void AvisarAcesso(const std::vector<std::string>& Avisos)
{
    for (const std::string& Aviso : Avisos) {
        std::cerr << "aviso: " << EscaparControles(Aviso) << '\n';
    }
}

// Where the receipts go, as messages name it.
std::string DestinoDaSaida(const TOpcoes& Opcoes)
{
    return Opcoes.Saida ? "em '" + *Opcoes.Saida + "'" : "na saída padrão";
}

// The run's own warnings, told before the module's: parameters no part of the run uses, a type not installed.
void AvisarAntesDeImprimir(const TOpcoes& Opcoes, const TDescricaoConsulta& Principal, const TModelo& Modelo,
                           const TFormulario& Formulario, TResumoImpressao& Resumo, TEscritor& Escritor)
{
    for (const std::string& Aviso :
         AvisosParametrosSemUso(Opcoes.Parametros, Opcoes.Consulta, Principal, Modelo, Formulario)) {
        Resumo.Mensagem(tmAviso, Aviso, std::nullopt);
        Escritor.Mensagem(tmAviso, Aviso);
    }
    AvisarFonte(Opcoes, Formulario, Resumo, Escritor);
}

// An output that is one of the inputs, or that could not be written whole, is one more problem of the preflight.
void ExigirSaidaSegura(const TLinhaComando& Comando, const std::vector<TArquivoLido>& Lidos, TProblemas& Problemas)
{
    const TOpcoes& Opcoes = Comando.Opcoes;
    Problemas.Tentar([&] {
        if (Comando.Recusada("--saida") || Comando.Recusada("--saida-pasta")) {
            return true;
        }
        if (Opcoes.SaidaPasta) {
            return true;  // the folder's files are checked with the data set that names them
        }
        if (Opcoes.Saida) {
            ExigirSaidaDistinta(IdentificarArquivo(*Opcoes.Saida), "em '" + *Opcoes.Saida + "'", Lidos);
            ExigirSaidaGravavel(*Opcoes.Saida);
        } else {
            ExigirSaidaDistinta(IdentificarDescritor(STDOUT_FILENO), "na saída padrão", Lidos);
        }
        return true;
    });
}

// What each PDF goes through once written, for --pdfa and --assinar: nothing when neither is asked for or when the
// preflight has a problem; the sRGB profile, the certificate and the form's box 57 are checked here.
TEscritorPasta::TProcessar PrepararProcessamentoPdf(const TOpcoes& Opcoes, const std::optional<TFormulario>& Formulario,
                                                    TProblemas& Problemas)
{
    std::optional<std::string> Perfil;
    if (Opcoes.PdfA) {
        Perfil = Problemas.Tentar([] { return LerPerfilSrgb(PerfilSrgbPadrao()); });
    }
    std::shared_ptr<const TCertificadoAssinatura> Certificado;
    std::optional<TLugarAssinatura> AreaAssinatura;
    if (Opcoes.Assinar) {
        Problemas.Tentar([&] {
            std::string Senha = LerSenhaCertificado(Opcoes.SenhaArquivo);
            Certificado = std::make_shared<const TCertificadoAssinatura>(
                TCertificadoAssinatura::Carregar(*Opcoes.Assinar, Senha, std::time(nullptr)));
            OPENSSL_cleanse(Senha.data(), Senha.size());
            return true;
        });
        if (Formulario) {
            AreaAssinatura = AreaDaAssinatura(*Formulario);
            if (!AreaAssinatura) {
                Problemas.Anotar("O formulário '" + Formulario->Nome() +
                                 "' não tem a caixa 57, onde a assinatura de --assinar é mostrada.");
            }
        }
    }
    if (!(Perfil || Certificado) || !Problemas.Vazia()) {
        return nullptr;
    }
    auto Processador = std::make_shared<TProcessadorPdf>(
        Perfil,
        Certificado ? std::make_unique<TAssinadorPdf>(*Certificado, *AreaAssinatura, Formulario->Fonte()) : nullptr);
    // The certificate lives as long as the signer that reads it.
    return [Processador, Certificado](const std::string& Pdf) { return Processador->Processar(Pdf); };
}

// The writer of the one output. A pdf split over workers gets the writer that joins their documents (Partes).
std::unique_ptr<TEscritor> CriarEscritorDaSaida(const TOpcoes& Opcoes, const TModelo& Modelo,
                                                const TFormulario& Formulario, std::ostream& Saida,
                                                const std::string& Destino, bool Terminal,
                                                TEscritorPdfEmPartes*& Partes)
{
    if (Opcoes.Paralelo > 1 && Opcoes.Formato == "pdf") {
        auto EmPartes = std::make_unique<TEscritorPdfEmPartes>(Formulario, Saida, Destino);
        Partes = EmPartes.get();
        return EmPartes;
    }
    return CriarEscritor(Opcoes.Formato, Modelo, Formulario, Saida, Destino, Terminal);
}

// Whether the workers write the output themselves: a jsonl trace to the one output reads the same whoever writes it.
bool JsonlNaSaida(const TOpcoes& Opcoes, const TEscritorPasta* Pasta)
{
    return Opcoes.Formato == "jsonl" && Pasta == nullptr;
}

// The print request itself: on this thread, as a payroll host prints, or split over --paralelo's workers when more
// than one was asked for and there are rows to split. Dados, the main query's data set, goes to the report. This
// thread's failure raises; the workers' comes back in the result.
TResultadoParalelo ImprimirPedido(const TPedidoParalelo& Pedido, std::unique_ptr<TDataSet>& Dados,
                                  const TModulo& Modulo)
{
    if (Pedido.Trabalhadores > 1 && !Dados->IsEmpty()) {
        return ImprimirEmParalelo(Pedido);
    }
    TFuncoesBanco Funcoes(Pedido.Banco);
    // The data and payroll functions of this database, for the print request only.
    const TInstalacaoHostFuncoes Instalacao(Funcoes);
    TRelatorioHost Relatorio(std::move(Dados), Pedido.Parametros,
                             {Pedido.Escritor, Pedido.Resumo, Pedido.Barra, &TInterrupcao::Pedida});
    Modulo.Imprimir(&Relatorio);
    return {std::nullopt, Relatorio.Cancelado()};
}

int Executar(const TLinhaComando& Comando)
{
    const TOpcoes& Opcoes = Comando.Opcoes;
    DefinirFormatoNumeros({Opcoes.Decimal, Opcoes.Milhar});

    // What can be refused, in the order a user would fix it; every problem that can be known is told at once.
    const std::map<std::string, std::string> Parametros = ParametrosIniciais(Opcoes);
    std::unique_ptr<TBanco> Banco;
    std::unique_ptr<TDataSet> Dados;
    std::optional<TModelo> Modelo;
    std::optional<TFormulario> Formulario;
    std::unique_ptr<TModulo> Modulo;
    std::optional<TDescricaoConsulta> Principal;
    std::optional<TSaidaArquivo> Arquivo;
    std::vector<std::string> AvisosDeAcesso;
    TEscritorPasta::TProcessar ProcessarPdf;
    try {
        // The command line's problems come first, then those of the files it names.
        TProblemas Problemas = ProblemasDaLinha(Comando);
        TEntradas Entradas = CarregarEntradas(Comando, Problemas);
        Banco = std::move(Entradas.Banco);
        Modelo = std::move(Entradas.Modelo);
        Formulario = std::move(Entradas.Formulario);
        Modulo = std::move(Entradas.Modulo);
        if (Banco) {
            Principal = VerificarBanco(*Banco, Opcoes.Consulta, Modelo ? &*Modelo : nullptr,
                                       Formulario ? &*Formulario : nullptr, Parametros, Problemas);
        }
        // An output that is one of the inputs is one more problem, told with the others before anything is opened.
        const std::vector<TArquivoLido> Lidos = EntradasDaImpressao(Opcoes, Banco.get());
        ExigirSaidaSegura(Comando, Lidos, Problemas);
        ProcessarPdf = PrepararProcessamentoPdf(Opcoes, Formulario, Problemas);
        if (!Problemas.Vazia()) {
            return Recusar(Problemas.Mensagem(), !Comando.Problemas.empty());
        }
        Dados = AbrirPrincipal(*Banco, Opcoes.Consulta, Parametros);
        AvisosDeAcesso = Banco->AvisosDeAcesso();
        if (Opcoes.Saida) {
            Arquivo.emplace(*Opcoes.Saida);
        }
        if (Opcoes.SaidaPasta) {
            VerificarPastaRecibos(*Opcoes.SaidaPasta, ExtensaoDoFormato(Opcoes.Formato), Opcoes.Substituir, *Dados,
                                  Lidos);
            CriarPastaRecibos(*Opcoes.SaidaPasta);
        }
    } catch (const Exception& Falha) {
        return Recusar(Falha.Message());
    } catch (const std::bad_alloc&) {
        return Recusar(std::string(MemoriaInsuficiente) + " para preparar a impressão.");
    } catch (const std::exception& Falha) {
        return Recusar(Falha.what());
    }
    AvisarAcesso(AvisosDeAcesso);
    TFluxoSaida SaidaPadrao(std::cout.rdbuf());
    std::ostream& Saida = Arquivo ? Arquivo->Fluxo() : SaidaPadrao;
    const std::string Destino = DestinoDaSaida(Opcoes);
    const bool SaidaNoTerminal = !Opcoes.Saida && !Opcoes.SaidaPasta && isatty(STDOUT_FILENO) != 0;
    // The command line accepts only the formats CriarEscritor makes, so there is always a writer.
    std::unique_ptr<TEscritor> Escritor;
    TEscritorPasta* Pasta = nullptr;
    TEscritorPdfEmPartes* Partes = nullptr;
    std::ostringstream PdfEmMemoria;
    try {
        if (Opcoes.SaidaPasta) {
            auto PorContrato = std::make_unique<TEscritorPasta>(
                *Opcoes.SaidaPasta, ExtensaoDoFormato(Opcoes.Formato),
                [&](std::ostream& SaidaContrato, const std::string& DestinoContrato) {
                    return CriarEscritor(Opcoes.Formato, *Modelo, *Formulario, SaidaContrato, DestinoContrato);
                },
                ProcessarPdf);
            Pasta = PorContrato.get();
            Escritor = std::move(PorContrato);
        } else {
            // A PDF to be remade whole is gathered first and written once it is.
            Escritor = CriarEscritorDaSaida(Opcoes, *Modelo, *Formulario, ProcessarPdf ? PdfEmMemoria : Saida, Destino,
                                            SaidaNoTerminal, Partes);
        }
    } catch (const Exception& Falha) {
        return Recusar(Falha.Message());
    }

    // The bar shares the terminal with nothing: receipts scrolling on it are progress enough.
    std::optional<TBarraProgresso> Barra;
    if (isatty(STDERR_FILENO) != 0 && !SaidaNoTerminal) {
        Barra.emplace(std::cerr);
    }

    const TInterrupcao Interrupcao;
    TResumoImpressao Resumo;
    const bool SemLinhas = Dados->IsEmpty();
    std::optional<std::string> Falha;
    bool Cancelado = false;
    try {
        AvisarAntesDeImprimir(Opcoes, *Principal, *Modelo, *Formulario, Resumo, *Escritor);
        const TResultadoParalelo Resultado = ImprimirPedido(
            {*Banco, *Dados, Opcoes.Consulta, Parametros, Modulo->Caminho(), Opcoes.Paralelo, *Formulario, *Escritor,
             Partes, JsonlNaSaida(Opcoes, Pasta), Resumo, Saida, Destino, Barra ? &*Barra : nullptr},
            Dados, *Modulo);
        Falha = Resultado.Falha;
        Cancelado = Resultado.Cancelado;
    } catch (const Exception& Erro) {
        Falha = Erro.Message();
    } catch (const std::bad_alloc&) {
        Falha = MemoriaInsuficiente;
    } catch (const std::exception& Erro) {
        Falha = Erro.what();
    }
    if (Barra) {
        Barra->Apagar();
    }

    // The writer's closing line is part of what the user reads back, so its own failure is reported the same way.
    // After a failed write it fails too, and the first failure is the one the user is told.
    if (!Falha && !Cancelado && SemLinhas) {
        Resumo.DefinirSemRecibos(TextoSemRecibos(Opcoes.Consulta, ValoresDaConsulta(*Principal, Parametros)));
    }
    try {
        if (Falha) {
            Escritor->Falhou(*Falha, Resumo);
        } else if (Cancelado) {
            Escritor->Cancelado(Resumo);
        } else {
            Escritor->Concluido(Resumo);
        }
        if (ProcessarPdf && Pasta == nullptr) {
            Saida << ProcessarPdf(std::move(PdfEmMemoria).str());
        }
        Descarregar(Saida, Destino);
    } catch (const std::exception& Erro) {
        Falha = Falha.value_or(Erro.what());
    }
    if (Arquivo) {
        try {
            Arquivo->Concluir();
        } catch (const std::exception& Erro) {
            Falha = ComOQueFicou(Falha, Erro.what());
        }
    }
    // The run's messages, grouped, once the bar is gone: a warning repeated for every contract is one line.
    for (const std::string& Linha : Resumo.LinhasMensagens()) {
        std::cerr << Linha << '\n';
    }
    if (Resumo.SemRecibos()) {
        std::cerr << "nrwhost: " << EscaparControles(*Resumo.SemRecibos()) << '\n';
    }
    if (Pasta != nullptr && (Falha || Cancelado)) {
        std::cerr << "nrwhost: " << EscaparControles(Pasta->TextoInterrupcao()) << '\n';
    }
    if (Falha) {
        std::cerr << "erro: " << EscaparControles(*Falha) << '\n';
        return SaidaFalhou;
    }
    if (Cancelado) {
        const int Sinal = TInterrupcao::Sinal();
        const char* Como = Sinal == SIGTERM ? "por SIGTERM" : Sinal == SIGHUP ? "por SIGHUP" : "com Ctrl-C";
        std::cerr << "nrwhost: interrompido " << Como << "; os recibos já escritos foram mantidos.\n";
        return 128 + (Sinal != 0 ? Sinal : SIGINT);
    }
    return SaidaConcluido;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file at its size limit then fails the write with EFBIG, reported as any failed write, instead of the
    // signal ending the run without a word.
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
    if (argc > 1 && std::string(argv[1]) == "servir") {
        try {
            return Servir(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const std::exception& Erro) {
            return Recusar(Erro.what());
        }
    }
    try {
        const TLinhaComando Comando = LerLinhaComando(std::vector<std::string>(argv + 1, argv + argc));
        const TOpcoes& Opcoes = Comando.Opcoes;
        // Neither answer depends on the files the options name: the command line's problems are all there is to tell.
        if (!Comando.Problemas.empty() && (Opcoes.Ajuda || Opcoes.Versao)) {
            return Recusar(ProblemasDaLinha(Comando).Mensagem(), true);
        }
        if (Opcoes.Ajuda) {
            std::cout << TextoAjuda();
            Descarregar(std::cout, "na saída padrão");
            return SaidaConcluido;
        }
        if (Opcoes.Versao) {
            return MostrarVersao(Opcoes);
        }
        return Executar(Comando);
    } catch (const Exception& Erro) {
        return Recusar(Erro.Message());
    } catch (const std::bad_alloc&) {
        return Recusar(std::string(MemoriaInsuficiente) + ".");
    } catch (const std::exception& Erro) {
        return Recusar(Erro.what());
    }
}
