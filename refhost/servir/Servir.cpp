/*
 * Turns the command-line arguments into options, checks what a print run needs and holds the
 * process until a signal ends it. Mistakes in the arguments are gathered into one exception, which
 * Servir turns into a refusal. The database, template, form, module and certificate are then tried
 * in turn, their failures collected in one TProblemas so that a single start reports them
 * together. With none left, the stop signals are blocked, the print service and the server over it
 * are built, and the address is printed. The server runs on a second thread while this one waits
 * for the signal, stops it and joins it.
 */
#include "refhost/servir/Servir.h"

#include <openssl/crypto.h>
#include <pthread.h>

#include <csignal>
#include <ctime>
#include <iostream>
#include <map>
#include <thread>

#include "refhost/BancoExemplo.h"
#include "refhost/LinhaComando.h"
#include "refhost/Relato.h"
#include "refhost/VerificacaoPrevia.h"
#include "refhost/arquivos/Caminhos.h"
#include "refhost/assinatura/CaixaAssinatura.h"
#include "refhost/assinatura/CertificadoAssinatura.h"
#include "refhost/assinatura/SenhaCertificado.h"
#include "refhost/dados/Banco.h"
#include "refhost/servir/Acesso.h"
#include "refhost/servir/FuncoesPorThread.h"
#include "refhost/servir/Servidor.h"

// Defined out of line so that the class's virtual table has one home, this translation unit.
TErroUsoServir::~TErroUsoServir() = default;

namespace {

int LerPorta(const std::string& Texto)
{
    // The tests run in this order for std::stoi's sake: it is reached only with one to five
    // digits, so it can neither throw nor overflow. "00080" gives 80, "99999" is refused by the
    // upper limit, and a sign or a blank by the digit test.
    if (Texto.empty() || Texto.size() > 5 || Texto.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(Texto) > 65535) {
        throw TErroUsoServir("--porta pede um número de 0 a 65535, não '" + Texto + "'.");
    }
    return std::stoi(Texto);
}

}  // namespace

TOpcoesServir LerOpcoesServir(const std::vector<std::string>& Argumentos)
{
    // A mistake does not end the reading: it goes to Erros and the loop moves on, so the exception
    // raised at the end can name them all.
    TOpcoesServir Opcoes;
    std::vector<std::string> Erros;
    std::map<std::string, int> Vistas;
    for (std::size_t I = 0; I < Argumentos.size(); ++I) {
        const std::string& Argumento = Argumentos[I];
        std::string Opcao = Argumento;
        std::optional<std::string> Valor;
        // Split at the first '=' only, so a value may hold others: "--banco=file:a?mode=ro" gives
        // "--banco" and "file:a?mode=ro". Without the leading "--" the argument stays whole and is
        // reported as unexpected.
        if (const auto Igual = Argumento.find('='); Igual != std::string::npos && Argumento.rfind("--", 0) == 0) {
            Opcao = Argumento.substr(0, Igual);
            Valor = Argumento.substr(Igual + 1);
        }
        // Help does not cut the reading short: a mistake elsewhere in the arguments still raises,
        // and the help is then not shown.
        if (Opcao == "--help") {
            Opcoes.Ajuda = true;
            continue;
        }
        const bool Conhecida = Opcao == "--banco" || Opcao == "--plugin" || Opcao == "--formulario" ||
                               Opcao == "--porta" || Opcao == "--endereco" || Opcao == "--assinar" ||
                               Opcao == "--senha-arquivo";
        if (!Conhecida) {
            Erros.push_back(Argumento.rfind("--", 0) == 0 ? "Opção desconhecida de servir: " + Opcao + "."
                                                          : "Argumento inesperado '" + Argumento + "'.");
            continue;
        }
        if (!Valor) {
            if (I + 1 >= Argumentos.size()) {
                Erros.push_back("A opção " + Opcao + " pede um valor.");
                continue;
            }
            Valor = Argumentos[++I];
        }
        // Equal to 2, not greater than 1, so an option given three times is reported once.
        if (++Vistas[Opcao] == 2) {
            Erros.push_back("A opção " + Opcao + " foi dada mais de uma vez.");
        }
        // The catch sits inside the loop: a bad value becomes one entry of Erros and the options
        // after it are still read.
        try {
            if (Opcao == "--banco") {
                Opcoes.Banco = *Valor;
            } else if (Opcao == "--plugin") {
                Opcoes.Plugin = *Valor;
            } else if (Opcao == "--formulario") {
                Opcoes.Formulario = *Valor;
            } else if (Opcao == "--assinar" || Opcao == "--senha-arquivo") {
                if (Valor->empty()) {
                    throw TErroUsoServir("A opção " + Opcao + " pede um caminho de arquivo, não um texto vazio.");
                }
                (Opcao == "--assinar" ? Opcoes.Assinar : Opcoes.SenhaArquivo) = *Valor;
            } else if (Opcao == "--porta") {
                Opcoes.Porta = LerPorta(*Valor);
            } else {
                // Only --endereco can get here, since Conhecida let no other name through. An
                // option added to that list needs its own branch above.
                if (Valor->empty()) {
                    throw TErroUsoServir("--endereco pede um endereço IP desta máquina.");
                }
                // Every address at once has no name a browser would send as Host, which is checked.
                if (*Valor == "0.0.0.0" || *Valor == "::") {
                    throw TErroUsoServir("--endereco pede o endereço desta máquina em que atender, não '" + *Valor +
                                         "' (todos): o cabeçalho Host de cada pedido é conferido contra ele.");
                }
                Opcoes.Endereco = *Valor;
                Opcoes.EnderecoDado = true;
            }
        } catch (const TErroUsoServir& Erro) {
            Erros.push_back(Erro.Message());
        }
    }
    // Tested after the loop because the two options may come in either order.
    if (Opcoes.SenhaArquivo && !Opcoes.Assinar) {
        Erros.emplace_back("--senha-arquivo só vale com --assinar.");
    }
    // A lone mistake is told as it stands; two or more get a line with their count and one
    // indented line each.
    if (Erros.size() == 1) {
        throw TErroUsoServir(Erros.front());
    }
    if (!Erros.empty()) {
        std::string Texto = std::to_string(Erros.size()) + " problemas na linha de comando:";
        for (const std::string& Erro : Erros) {
            Texto += "\n  - " + Erro;
        }
        throw TErroUsoServir(Texto);
    }
    return Opcoes;
}

std::string TextoAjudaServir()
{
    return "Uso: nrwhost servir [opções]\n"
           "A mesa de impressão no navegador: escolher a consulta e os contratos, ver os recibos e os avisos,\n"
           "baixar o PDF e os arquivos por contrato. Mostra o endereço a abrir, com um código de acesso;\n"
           "Ctrl-C encerra.\n"
           "\n"
           "  --porta P         a porta (padrão: uma livre)\n"
           "  --endereco IP     o endereço em que atender (padrão: 127.0.0.1, só esta máquina); outro\n"
           "                    abre a página à rede, sem cifra, e é avisado\n"
           "  --banco ARQ|URI   o banco de dados (padrão: o de exemplo)\n"
           "  --plugin ARQ      o módulo do relatório (padrão: o instalado com o nrwhost)\n"
           "  --formulario ARQ  a descrição do formulário (padrão: a de exemplo)\n"
           "  --assinar ARQ.p12 assina cada PDF baixado (PAdES) com o certificado A1 do arquivo PKCS#12;\n"
           "                    a senha vem de NRW_SENHA_CERTIFICADO, de --senha-arquivo ou do terminal,\n"
           "                    pedida uma vez, ao iniciar (padrão: PDFs sem assinatura, e a página diz)\n"
           "  --senha-arquivo ARQ  lê a senha do certificado da primeira linha de ARQ (só para o dono)\n"
           "  --help            esta ajuda\n";
}

bool EnderecoLocal(const std::string& Endereco)
{
    return Endereco == "::1" || Endereco == "localhost" || Endereco.rfind("127.", 0) == 0;
}

int Servir(const std::vector<std::string>& Argumentos)
{
    // Declared outside the try so that it is still there after it; only mistakes of usage are
    // caught here.
    TOpcoesServir Opcoes;
    try {
        Opcoes = LerOpcoesServir(Argumentos);
    } catch (const TErroUsoServir& Erro) {
        return RecusarUsoServir(std::cerr, Erro.Message());
    }
    // Answered before anything is opened, so the help works even where the database or the module
    // would fail.
    if (Opcoes.Ajuda) {
        std::cout << TextoAjudaServir() << std::flush;
        return SaidaConcluido;
    }

    // What every print run uses, checked once now so that a mistake is told before the page is offered.
    TProblemas Problemas;
    // The sample database is prepared only when --banco is absent. An empty optional means the
    // attempt failed, and what depends on it is skipped.
    const std::optional<std::string> Banco =
        Problemas.Tentar([&] { return Opcoes.Banco ? *Opcoes.Banco : PrepararBancoExemplo(); });
    if (Banco) {
        // A trial opening: the result is only compared with null and then dropped; the service
        // below receives the name, not this connection.
        Problemas.Tentar([&] { return AbrirBanco(*Banco) != nullptr; });
    }
    const std::optional<TModelo> Modelo =
        Problemas.Tentar([] { return CarregarModeloDaImpressao(std::nullopt, "html"); });
    const std::optional<TFormulario> Formulario =
        Problemas.Tentar([&] { return TFormulario::Carregar(Opcoes.Formulario.value_or(FormularioPadrao())); });
    // Declared ahead of the service, which is built from *Modulo, so the module is destroyed after
    // it.
    std::unique_ptr<TModulo> Modulo;
    if (auto Carregado =
            Problemas.Tentar([&] { return std::make_unique<TModulo>(Opcoes.Plugin.value_or(ModuloPadrao())); })) {
        Modulo = std::move(*Carregado);
    }
    // The certificate is opened once, while the one who starts the server is there to give its password; the
    // password is wiped from memory at once, whether it opened the certificate or not.
    std::optional<TCertificadoAssinatura> Certificado;
    std::optional<TLugarAssinatura> AreaAssinatura;
    if (Opcoes.Assinar) {
        Certificado = Problemas.Tentar([&] {
            std::string Senha = LerSenhaCertificado(Opcoes.SenhaArquivo);
            // Its destructor runs when the lambda is left, by return or by exception. Apagar is
            // declared after Senha and so destroyed before it, while the text's memory is still
            // there to overwrite.
            struct TApagar {
                std::string& Texto;
                ~TApagar() { OPENSSL_cleanse(Texto.data(), Texto.size()); }
            } Apagar{Senha};
            return TCertificadoAssinatura::Carregar(*Opcoes.Assinar, Senha, std::time(nullptr));
        });
        // Without a form there is no box to look for, and the failed load has already been noted.
        if (Formulario) {
            AreaAssinatura = AreaDaAssinatura(*Formulario);
            if (!AreaAssinatura) {
                Problemas.Anotar("O formulário '" + Formulario->Nome() +
                                 "' não tem a caixa 57, onde a assinatura de --assinar é mostrada.");
            }
        }
    }
    // The dereferences below rest on this return: past it the database, template, form and module
    // are present, and with --assinar the certificate and its box too.
    if (!Problemas.Vazia()) {
        return Recusar(std::cerr, Problemas.Mensagem());
    }

    // The signals that stop the server are taken by this thread alone, waiting for them; the server's threads,
    // made after this, inherit the mask.
    sigset_t Sinais;
    sigemptyset(&Sinais);
    sigaddset(&Sinais, SIGINT);
    sigaddset(&Sinais, SIGTERM);
    sigaddset(&Sinais, SIGHUP);
    // Has to come before any thread is made. Once blocked, a signal that arrives before sigwait
    // stays pending instead of killing the process, so an early Ctrl-C still ends in an orderly
    // stop.
    pthread_sigmask(SIG_BLOCK, &Sinais, nullptr);

    // The order of these locals matters: they are destroyed in reverse, so the server goes first,
    // then the service it refers to, then the installed functions.
    TFuncoesPorThread Funcoes;
    const TInstalacaoHostFuncoes Instalacao(Funcoes);
    TServicoImpressao Servico(*Banco, *Modelo, *Formulario, *Modulo);
    if (Certificado) {
        Servico.AssinarCom(*Certificado, *AreaAssinatura);
    }
    std::unique_ptr<TServidor> Servidor;
    try {
        TConfiguracaoServidor Configuracao;
        Configuracao.Endereco = Opcoes.Endereco;
        Configuracao.Porta = Opcoes.Porta;
        Configuracao.Token = GerarToken();
        // Half the processors, from 1 to 4: 6 give 3 and 16 give 4. hardware_concurrency may
        // answer 0 when it cannot tell, and the clamp makes that 1.
        Configuracao.ImpressoesSimultaneas = std::clamp(std::thread::hardware_concurrency() / 2, 1U, 4U);
        // The port is taken here, before the address is printed, so a free port chosen for 0 is
        // already known and a busy one is refused.
        Servidor = std::make_unique<TServidor>(Servico, std::move(Configuracao), &std::cerr);
    } catch (const Exception& Falha) {
        return Recusar(std::cerr, Falha.Message());
    }
    if (!EnderecoLocal(Opcoes.Endereco)) {
        Avisar(std::cerr, "a página atende em " + Opcoes.Endereco +
                              ", fora desta máquina: quem alcança o endereço e tem o código de acesso imprime os "
                              "recibos, e nada viaja cifrado.");
    }
    Informar(std::cout, "a mesa de impressão está em " + Servidor->EnderecoDeAcesso());
    Informar(std::cout,
             Certificado ? "os PDFs baixados são assinados por " + Certificado->Nome() + " (certificado de --assinar)."
                         : std::string("os PDFs baixados não são assinados (sem --assinar)."));
    Informar(std::cout, std::string("abra o endereço no navegador") +
                            (EnderecoLocal(Opcoes.Endereco) ? " desta máquina" : "") + "; Ctrl-C encerra.");

    // Servir blocks until Parar, so it needs a thread of its own; the lambda refers to Servidor,
    // which is why the join below must come before this function returns.
    std::thread Atendimento([&] { Servidor->Servir(); });
    int Sinal = 0;
    // Sinal is not looked at afterwards: the three signals stop the server alike.
    sigwait(&Sinais, &Sinal);
    Servidor->Parar();
    // Waits for the requests under way; destroying a thread that is still joinable would end the
    // process with std::terminate.
    Atendimento.join();
    Informar(std::cerr, "mesa de impressão encerrada.");
    return SaidaConcluido;
}
