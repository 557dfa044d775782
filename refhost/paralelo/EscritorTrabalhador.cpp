#include "refhost/paralelo/EscritorTrabalhador.h"

#include "refhost/RelatorioHost.h"
#include "refhost/escrita/EscritorJsonl.h"
#include "refhost/escrita/EscritorPdf.h"

TEscritorTrabalhador::TEscritorTrabalhador(TVisaoContratos& Visao, TFilaTrechos& Fila, int Trabalhador,
                                           int Trabalhadores, TModoTrecho Modo, const TFormulario* Formulario)
    : FVisao(Visao),
      FFila(Fila),
      FTrabalhador(Trabalhador),
      FTrabalhadores(Trabalhadores),
      FModo(Modo),
      FFormulario(Formulario)
{
    // A share is handed over as soon as it is printed whole, so that a failure in the next contract, which may
    // come before any event of it, does not count against it.
    Visao.AoDeixarTrecho([this] { Fechar(false); });
    if (Modo == TModoTrecho::Jsonl) {
        FDireto = std::make_unique<TEscritorJsonl>(FBytes, "na memória");
    }
}

TEscritorTrabalhador::~TEscritorTrabalhador() = default;

bool TEscritorTrabalhador::Entrar()
{
    const int Trecho = FVisao.TrechoAtual();
    if (Trecho != FAberto) {
        Fechar(false);
        if (Trecho >= 0) {
            FFila.EsperarVez(Trecho);
            FTrecho = TTrecho{};
            FTrecho.Indice = Trecho;
            FAberto = Trecho;
            if (FModo == TModoTrecho::Pdf) {
                // A document of its own for each share: the coordinator joins them.
                FDireto = std::make_unique<TEscritorPdf>(*FFormulario, FBytes, "na memória");
                FPaginasPdf = 0;
                FPaginaAberta = false;
            }
        }
    }
    if (Trecho >= 0) {
        FTrecho.UltimaLinha = FVisao.RecNo();
    }
    return Trecho >= 0;
}

void TEscritorTrabalhador::Gravar(TEventoTrecho Evento)
{
    Evento.Linha = FVisao.RecNo();
    FTrecho.Eventos.push_back(std::move(Evento));
}

void TEscritorTrabalhador::Secao(int Indice, int Linha, const TDataSet& DataSet, const TValoresParametros& Parametros)
{
    if (!Entrar()) {
        return;
    }
    if (FDireto) {
        FDireto->Secao(Indice, Linha, DataSet, Parametros);
        FPaginaAberta = true;
    } else {
        Gravar({TEventoTrecho::TTipo::Secao, Indice, 0, {}, {}, FVisao.LinhaAtual(), std::nullopt});
    }
}

void TEscritorTrabalhador::Parametro(const std::string& Nome, const std::string& Valor)
{
    if (!Entrar()) {
        return;
    }
    if (FDireto) {
        FDireto->Parametro(Nome, Valor);
    } else {
        Gravar({TEventoTrecho::TTipo::Parametro, 0, 0, Nome, Valor, nullptr, std::nullopt});
    }
}

void TEscritorTrabalhador::FimPagina()
{
    if (!Entrar()) {
        return;
    }
    // The summary counts the copies whichever way the share is written.
    Gravar({TEventoTrecho::TTipo::FimPagina, 0, 0, {}, {}, nullptr, std::nullopt});
    if (FDireto) {
        FDireto->FimPagina();
        ++FPaginasPdf;
        FPaginaAberta = false;
    }
}

void TEscritorTrabalhador::Mensagem(int Tipo, const std::string& Texto)
{
    if (!Entrar()) {
        return;
    }
    Gravar({TEventoTrecho::TTipo::Mensagem, Tipo, 0, {}, Texto, nullptr, ContratoDaMensagem(FVisao)});
    if (FDireto) {
        FDireto->Mensagem(Tipo, Texto);
    }
}

void TEscritorTrabalhador::Fechar(bool Interrompido)
{
    if (FAberto < 0) {
        return;
    }
    if (FModo != TModoTrecho::Eventos) {
        FTrecho.Bytes = TirarBytes();
    }
    FTrecho.Interrompido = Interrompido;
    FUltimo = FAberto;
    FAberto = -1;
    FFila.Entregar(std::move(FTrecho));
    FTrecho = TTrecho{};
}

std::string TEscritorTrabalhador::TirarBytes()
{
    bool ComPaginas = true;
    if (FModo == TModoTrecho::Pdf) {
        // A copy cut short is kept as far as it was printed, as the single writer keeps it; a share that got no
        // page adds none (its writer would say that no receipt was printed).
        ComPaginas = FPaginasPdf > 0 || FPaginaAberta;
        if (ComPaginas) {
            FDireto->Concluido(TResumoImpressao{});
        }
        FDireto.reset();
    }
    std::string Bytes = ComPaginas ? FBytes.str() : std::string();
    FBytes.str({});
    return Bytes;
}

int TEscritorTrabalhador::TrechoDaVez() const
{
    if (FAberto >= 0) {
        return FAberto;
    }
    return FUltimo >= 0 ? FUltimo + FTrabalhadores : FTrabalhador;
}
