#include "refhost/Impressao.h"

#include <unistd.h>

#include <iostream>
#include <new>
#include <sstream>
#include <utility>

#include "host/FuncoesHost.h"
#include "host/Relatorio.h"
#include "refhost/Interrupcao.h"
#include "refhost/RelatorioHost.h"
#include "refhost/VerificacaoPrevia.h"
#include "refhost/escrita/EscritorPasta.h"
#include "refhost/escrita/FluxoSaida.h"
#include "refhost/escrita/Formatos.h"
#include "refhost/folha/FuncoesBanco.h"
#include "refhost/leiaute/AjusteTexto.h"

namespace {

// Where the receipts go, as messages name it.
std::string DestinoDaSaida(const TOpcoes& Opcoes)
{
    return Opcoes.Saida ? "em '" + *Opcoes.Saida + "'" : "na saída padrão";
}

// What became of the old output file and of the receipts, told after the failure that caused it.
std::string ComOQueFicou(const std::optional<std::string>& Falha, const std::string& Conta)
{
    return Falha ? *Falha + " " + Conta : Conta;
}

// The run's own warnings: parameters no part of the run uses, and for pdf and html a form's type that is not
// installed and was replaced by another.
std::vector<std::string> AvisosDaImpressao(const TImpressaoPreparada& Pedido)
{
    const TOpcoes& Opcoes = Pedido.Opcoes;
    std::vector<std::string> Avisos =
        AvisosParametrosSemUso(Opcoes.Parametros, Opcoes.Consulta, Pedido.Principal, Pedido.Modelo, Pedido.Formulario);
    if (LeiauteDoFormato(Opcoes.Formato) == TLeiaute::Formulario) {
        if (std::optional<std::string> Aviso = AvisoDaFonte(Pedido.Formulario)) {
            Avisos.push_back(std::move(*Aviso));
        }
    }
    return Avisos;
}

// The writer of the run. With --saida-pasta it is the folder's, which Pasta then points at; else the format's,
// writing to Saida.
std::unique_ptr<TEscritor> CriarEscritorDaImpressao(const TImpressaoPreparada& Pedido, std::ostream& Saida,
                                                    const std::string& Destino, bool SaidaNoTerminal,
                                                    TEscritorPasta*& Pasta, TRepartidor* Repartidor)
{
    const TOpcoes& Opcoes = Pedido.Opcoes;
    if (Opcoes.SaidaPasta) {
        auto PorContrato = std::make_unique<TEscritorPasta>(
            *Opcoes.SaidaPasta, ExtensaoDoFormato(Opcoes.Formato),
            [&Pedido](std::ostream& SaidaContrato, const std::string& DestinoContrato) {
                return CriarEscritor(Pedido.Opcoes.Formato, Pedido.Modelo, Pedido.Formulario, SaidaContrato,
                                     DestinoContrato);
            },
            Pedido.ProcessarPdf);
        Pasta = PorContrato.get();
        return PorContrato;
    }
    if (Repartidor != nullptr) {
        if (std::unique_ptr<TEscritor> DosTrabalhadores = Repartidor->CriarEscritor(Pedido, Saida, Destino)) {
            return DosTrabalhadores;
        }
    }
    std::unique_ptr<TEscritor> Escritor =
        CriarEscritor(Opcoes.Formato, Pedido.Modelo, Pedido.Formulario, Saida, Destino, SaidaNoTerminal);
    if (!Escritor) {
        throw Exception("Formato '" + Opcoes.Formato + "' desconhecido.");
    }
    return Escritor;
}

}  // namespace

TFimRodada RodarModulo(TRodada Rodada)
{
    TEscritor& Escritor = Rodada.Escritor;
    TResumoImpressao& Resumo = Rodada.Resumo;
    const bool SemLinhas = Rodada.Dados->IsEmpty();
    // Taken before the report takes the data set over.
    // cppcheck-suppress variableScope
    TDataSet& Principal = *Rodada.Dados;
    const bool Repartida = Rodada.Repartir && !SemLinhas;
    TRelatorioHost Relatorio(std::move(Rodada.Dados), Rodada.Parametros,
                             {Escritor, Resumo, Rodada.Barra, std::move(Rodada.PedidoParar)});
    bool CanceladaPelosTrabalhadores = false;

    TFimRodada Fim;
    try {
        for (const std::string& Aviso : Rodada.AvisosDoHost()) {
            Resumo.Mensagem(tmAviso, Aviso, std::nullopt);
            Escritor.MensagemHost(tmAviso, Aviso);
        }
        if (Repartida) {
            CanceladaPelosTrabalhadores = Rodada.Repartir(Principal);
        } else {
            Rodada.Modulo.Imprimir(&Relatorio);
        }
    } catch (const Exception& Erro) {
        Fim.Falha = Erro.Message();
    } catch (const std::bad_alloc&) {
        Fim.Falha = MemoriaInsuficiente;
    } catch (const std::exception& Erro) {
        Fim.Falha = Erro.what();
    }
    if (Rodada.Barra != nullptr) {
        Rodada.Barra->Apagar();
    }
    Fim.Cancelado = CanceladaPelosTrabalhadores || Relatorio.Cancelado();

    // The writer's closing line is part of what the user reads back, so its own failure is reported the same way.
    // After a failed write it fails too, and the first failure is the one the user is told.
    if (!Fim.Falha && !Fim.Cancelado && SemLinhas) {
        Resumo.DefinirSemRecibos(
            TextoSemRecibos(Rodada.Consulta, ValoresDaConsulta(Rodada.Principal, Rodada.Parametros)));
    }
    try {
        if (Fim.Falha) {
            Escritor.Falhou(*Fim.Falha, Resumo);
        } else if (Fim.Cancelado) {
            Escritor.Cancelado(Resumo);
        } else {
            Escritor.Concluido(Resumo);
        }
        Rodada.Entregar();
    } catch (const std::exception& Erro) {
        Fim.Falha = Fim.Falha.value_or(Erro.what());
    }
    return Fim;
}

TDesfecho ImprimirPreparada(TImpressaoPreparada& Pedido, TRepartidor* Repartidor)
{
    const TOpcoes& Opcoes = Pedido.Opcoes;
    // What the database's role may do beyond reading, told before the first receipt, while the user can still stop.
    for (const std::string& Aviso : Pedido.AvisosDeAcesso) {
        Avisar(std::cerr, Aviso);
    }
    TFluxoSaida SaidaPadrao(std::cout.rdbuf());
    std::ostream& Saida = Pedido.Arquivo ? Pedido.Arquivo->Fluxo() : static_cast<std::ostream&>(SaidaPadrao);
    const std::string Destino = DestinoDaSaida(Opcoes);
    const bool SaidaNoTerminal = !Opcoes.Saida && !Opcoes.SaidaPasta && isatty(STDOUT_FILENO) != 0;
    // A PDF to be remade whole is gathered first and written once it is.
    std::ostringstream PdfEmMemoria;
    const bool PdfRefeito = Pedido.ProcessarPdf && !Opcoes.SaidaPasta;
    std::ostream& SaidaDoEscritor = PdfRefeito ? static_cast<std::ostream&>(PdfEmMemoria) : Saida;
    TEscritorPasta* Pasta = nullptr;
    const std::unique_ptr<TEscritor> Escritor =
        CriarEscritorDaImpressao(Pedido, SaidaDoEscritor, Destino, SaidaNoTerminal, Pasta, Repartidor);

    // The bar shares the terminal with nothing: receipts scrolling on it are progress enough.
    std::optional<TBarraProgresso> Barra;
    if (isatty(STDERR_FILENO) != 0 && !SaidaNoTerminal) {
        Barra.emplace(std::cerr);
    }
    TFuncoesBanco Funcoes(*Pedido.Banco);
    // The data and payroll functions of this database, for the print request only.
    const TInstalacaoHostFuncoes Instalacao(Funcoes);
    const TInterrupcao Interrupcao;
    TResumoImpressao Resumo;
    std::function<bool(TDataSet&)> Repartir;
    if (Repartidor != nullptr) {
        Repartir = [&](TDataSet& Principal) {
            return Repartidor->Imprimir(
                {Pedido, Principal, *Escritor, Resumo, Saida, Destino, Pasta != nullptr, Barra ? &*Barra : nullptr});
        };
    }
    TFimRodada Fim = RodarModulo({.Modulo = *Pedido.Modulo,
                                  .Dados = std::move(Pedido.Dados),
                                  .Parametros = Pedido.Parametros,
                                  .Consulta = Opcoes.Consulta,
                                  .Principal = Pedido.Principal,
                                  .Escritor = *Escritor,
                                  .Resumo = Resumo,
                                  .Barra = Barra ? &*Barra : nullptr,
                                  .PedidoParar = &TInterrupcao::Pedida,
                                  .AvisosDoHost = [&Pedido] { return AvisosDaImpressao(Pedido); },
                                  .Entregar =
                                      [&] {
                                          if (PdfRefeito) {
                                              Saida << Pedido.ProcessarPdf(std::move(PdfEmMemoria).str());
                                          }
                                          Descarregar(Saida, Destino);
                                      },
                                  .Repartir = std::move(Repartir)});
    if (Pedido.Arquivo) {
        try {
            Pedido.Arquivo->Concluir();
        } catch (const std::exception& Erro) {
            Fim.Falha = ComOQueFicou(Fim.Falha, Erro.what());
        }
    }

    TDesfecho Desfecho;
    Desfecho.Mensagens = Resumo.LinhasMensagens();
    Desfecho.SemRecibos = Resumo.SemRecibos();
    if (Pasta != nullptr && (Fim.Falha || Fim.Cancelado)) {
        Desfecho.Interrupcao = Pasta->TextoInterrupcao();
    }
    Desfecho.Falha = std::move(Fim.Falha);
    Desfecho.Cancelado = Fim.Cancelado;
    Desfecho.Sinal = TInterrupcao::Sinal();
    return Desfecho;
}
