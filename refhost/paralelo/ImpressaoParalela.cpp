#include "refhost/paralelo/ImpressaoParalela.h"

#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "host/FuncoesHost.h"
#include "refhost/Interrupcao.h"
#include "refhost/Modulo.h"
#include "refhost/RelatorioHost.h"
#include "refhost/folha/FuncoesBanco.h"
#include "refhost/leiaute/AjusteTexto.h"
#include "refhost/paralelo/EscritorTrabalhador.h"
#include "refhost/paralelo/FilaTrechos.h"
#include "refhost/paralelo/LeitorPrincipal.h"
#include "refhost/paralelo/VisaoContratos.h"
#include "refhost/servir/FuncoesPorThread.h"

namespace {

// What one worker owns, made on the coordinator's thread before any worker starts, so that a session or a module
// that cannot be opened stops the run before anything is printed.
struct TTrabalhador {
    std::unique_ptr<TBanco> Banco;
    std::unique_ptr<TFuncoesBanco> Funcoes;
    std::unique_ptr<TModulo> Modulo;
    std::unique_ptr<TVisaoContratos> Visao;
    std::unique_ptr<TEscritorTrabalhador> Escritor;
};

// The worker's module prints its contracts; how it ended goes to the queue, whatever happened.
void Trabalhar(TTrabalhador& Trabalhador, int Numero, const std::map<std::string, std::string>& Parametros,
               TFilaTrechos& Fila)
{
    const TFuncoesDaThread Funcoes(*Trabalhador.Funcoes);
    SepararFontesDestaThread(Numero + 1);
    TEscritorTrabalhador& Escritor = *Trabalhador.Escritor;
    // The summary is the coordinator's: the shares carry its events.
    TResumoImpressao SemUso;
    TFimTrabalhador Fim;
    try {
        TRelatorioHost Relatorio(std::move(Trabalhador.Visao), Parametros,
                                 {Escritor, SemUso, nullptr,
                                  [&] { return TInterrupcao::Pedida() || Fila.Parando(Escritor.TrechoDaVez()); }});
        Trabalhador.Modulo->Imprimir(&Relatorio);
        if (Relatorio.Cancelado()) {
            Fim.Como = TFimTrabalhador::TComo::Parado;
        }
    } catch (const Exception& Erro) {
        Fim = {TFimTrabalhador::TComo::Falhou, Erro.Message()};
    } catch (const std::bad_alloc&) {
        Fim = {TFimTrabalhador::TComo::Falhou, "memória insuficiente"};
    } catch (const std::exception& Erro) {
        Fim = {TFimTrabalhador::TComo::Falhou, Erro.what()};
    }
    const int Trecho = Escritor.TrechoDaVez();
    Escritor.Fechar(Fim.Como != TFimTrabalhador::TComo::Concluido);
    Fila.Encerrar(Numero, std::move(Fim), Trecho);
}

// The one reading of the main query and what the workers see of it. Made, with the workers, before any thread
// starts: from then on only the reading's thread touches the main query.
struct TLeituraRepartida {
    TLeituraRepartida(TDataSet& Principal, int Trabalhadores, int ContratosPorTrecho)
        : Colunas(Principal), Total(Principal.RecordCount()), Leitor(Principal, Trabalhadores, ContratosPorTrecho)
    {
    }
    const TColunasConsulta Colunas;
    const int Total;
    TLeitorPrincipal Leitor;
};

std::vector<TTrabalhador> PrepararTrabalhadores(const TPedidoParalelo& Pedido, TModoTrecho Modo, TFilaTrechos& Fila,
                                                TLeituraRepartida& Leitura)
{
    std::vector<TTrabalhador> Trabalhadores(static_cast<std::size_t>(Pedido.Trabalhadores));
    for (int Indice = 0; Indice < Pedido.Trabalhadores; ++Indice) {
        TTrabalhador& Trabalhador = Trabalhadores[static_cast<std::size_t>(Indice)];
        Trabalhador.Banco = Pedido.Banco.AbrirOutraSessao();
        Trabalhador.Funcoes = std::make_unique<TFuncoesBanco>(*Trabalhador.Banco);
        Trabalhador.Modulo = std::make_unique<TModulo>(Pedido.Modulo);
        Trabalhador.Visao = std::make_unique<TVisaoContratos>(Leitura.Leitor.FilaDe(Indice), Leitura.Colunas,
                                                              Leitura.Total, Trabalhador.Banco.get());
        Trabalhador.Escritor = std::make_unique<TEscritorTrabalhador>(*Trabalhador.Visao, Fila, Indice,
                                                                      Pedido.Trabalhadores, Modo, &Pedido.Formulario);
    }
    return Trabalhadores;
}

// The threads, the reading's and the workers', stopped and joined however the coordinator leaves.
class TTurma {
public:
    TTurma(TFilaTrechos& Fila, TLeitorPrincipal& Leitor) : FFila(Fila), FLeitor(Leitor) {}
    ~TTurma()
    {
        FFila.Parar();
        FLeitor.Parar();
        for (std::thread& Linha : FLinhas) {
            Linha.join();
        }
    }
    TTurma(const TTurma&) = delete;
    TTurma& operator=(const TTurma&) = delete;

    void Iniciar(std::vector<TTrabalhador>& Trabalhadores, const std::map<std::string, std::string>& Parametros)
    {
        FLinhas.emplace_back([this] { FLeitor.Ler(); });
        for (std::size_t Indice = 0; Indice < Trabalhadores.size(); ++Indice) {
            FLinhas.emplace_back(Trabalhar, std::ref(Trabalhadores[Indice]), static_cast<int>(Indice),
                                 std::cref(Parametros), std::ref(FFila));
        }
    }

private:
    TFilaTrechos& FFila;
    TLeitorPrincipal& FLeitor;
    std::vector<std::thread> FLinhas;
};

}  // namespace

TResultadoParalelo ImprimirEmParalelo(const TPedidoParalelo& Pedido)
{
    TFilaTrechos Fila(Pedido.Trabalhadores, 2 * Pedido.Trabalhadores);
    const TModoTrecho Modo = Pedido.Partes != nullptr ? TModoTrecho::Pdf
                             : Pedido.JsonlDireto     ? TModoTrecho::Jsonl
                                                      : TModoTrecho::Eventos;
    std::unique_ptr<TLeituraRepartida> Leitura;
    std::vector<TTrabalhador> Trabalhadores;
    try {
        Leitura =
            std::make_unique<TLeituraRepartida>(Pedido.Principal, Pedido.Trabalhadores,
                                                Modo == TModoTrecho::Pdf ? ContratosPorTrechoPdf : ContratosPorTrecho);
        Trabalhadores = PrepararTrabalhadores(Pedido, Modo, Fila, *Leitura);
    } catch (const Exception& Falha) {
        return {Falha.Message() + " Nada foi escrito.", false};
    }
    TReproducao Reproducao(
        Pedido.Escritor, Pedido.Resumo,
        [&Pedido](const std::string& Bytes) {
            if (Pedido.Partes != nullptr) {
                Pedido.Partes->AcrescentarParte(Bytes);
            } else {
                Pedido.Saida.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
                Descarregar(Pedido.Saida, Pedido.Destino);
            }
        },
        Leitura->Colunas, Pedido.Parametros);
    const int Total = Leitura->Total;

    // The workers find their host functions through this thread's forwarder, each its own.
    TFuncoesPorThread PorThread;
    const TInstalacaoHostFuncoes Instalacao(PorThread);
    TResultadoParalelo Resultado;
    TTurma Turma(Fila, Leitura->Leitor);
    Turma.Iniciar(Trabalhadores, Pedido.Parametros);
    try {
        for (int Indice = 0;; ++Indice) {
            std::optional<TTrecho> Trecho = Fila.Proximo(Indice);
            if (Trecho) {
                Reproducao.Escrever(*Trecho);
                Pedido.Escritor.Progresso(Trecho->UltimaLinha, Total);
                if (Pedido.Barra != nullptr) {
                    Pedido.Barra->Atualizar(Trecho->UltimaLinha, Total);
                }
            }
            // The first share not printed whole ends the run, as its worker ended: what follows it was never
            // printed by a single run either.
            if (!Trecho || Trecho->Interrompido) {
                const TFimTrabalhador Fim = Fila.FimDe(Indice % Pedido.Trabalhadores);
                if (Fim.Como == TFimTrabalhador::TComo::Falhou) {
                    Resultado.Falha = Fim.Mensagem;
                } else if (Fim.Como == TFimTrabalhador::TComo::Parado) {
                    Resultado.Cancelado = true;
                }
                break;
            }
        }
    } catch (const Exception& Erro) {
        // A failed write ends the run as it does for a single worker; the guard stops the workers.
        Resultado.Falha = Erro.Message();
    } catch (const std::bad_alloc&) {
        Resultado.Falha = "memória insuficiente";
    } catch (const std::exception& Erro) {
        Resultado.Falha = Erro.what();
    }
    return Resultado;
}
