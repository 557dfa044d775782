/*
 * Sends a run's repeated lookups to PostgreSQL before they are asked for. Observar learns, from
 * statements run while a contract is current, which parameters follow the contract; a new batch of
 * contracts then has Antecipar queue those lookups, and perhaps the next batch's query, in libpq's
 * pipeline mode inside a savepoint. Resposta and LoteAntecipado read results in the order sent,
 * through LerUnidade, until theirs has come. Concluir must bring the connection back to ordinary
 * use before statements run outside the pipeline; after a failure it rolls the savepoint back, and
 * the lookup is left to run by itself.
 */
#include "refhost/dados/AntecipacaoPostgres.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <string_view>
#include <unordered_set>

#include "platform/TObject.h"
#include "refhost/dados/ConjuntoPostgres.h"
#include "refhost/dados/ParametrosPostgres.h"
#include "refhost/dados/RepeticaoPostgres.h"
#include "refhost/dados/SessaoPostgres.h"

namespace {

// Lookup texts learnt at most; past them a run's other prepared statements are not looked at.
constexpr std::size_t MaximoModelos = 16;
// A model is dropped once this many of its statements went ahead and fewer than a quarter of them were asked for.
constexpr std::int64_t EnviadasParaJulgar = 400;

// Key of one execution: the text and its values, each after a zero byte, which neither SQL text
// nor PostgreSQL text values can hold. The "=" keeps values apart from nulls: the text "nulo"
// becomes "=nulo", a null just "nulo".
std::string Chave(const std::string& Texto, const TValoresPG& Valores)
{
    std::string Resultado = Texto;
    for (const auto& Valor : Valores) {
        Resultado += '\0';
        Resultado += Valor ? "=" + *Valor : std::string("nulo");
    }
    return Resultado;
}

// The next result of the pipeline (null at the end of a statement's results), sending what is still queued while
// it waits. False when the connection failed.
bool ProximoResultado(PGconn* Conexao, TResultadoPG& Resultado)
{
    for (;;) {
        const int Envio = PQflush(Conexao);
        if (Envio < 0) {
            return false;
        }
        if (PQisBusy(Conexao) == 0) {
            Resultado.reset(PQgetResult(Conexao));
            return true;
        }
        // Waits for input even while PQflush still has data to send (1): a server blocked on its
        // own output stops reading, and waiting only to write could leave both sides stuck. An
        // interrupted poll leaves revents at 0, and the loop starts over.
        pollfd Espera{PQsocket(Conexao), static_cast<short>(POLLIN | (Envio == 1 ? POLLOUT : 0)), 0};
        if (poll(&Espera, 1, -1) < 0 && errno != EINTR) {
            return false;
        }
        if ((Espera.revents & (POLLIN | POLLERR | POLLHUP)) != 0 && PQconsumeInput(Conexao) == 0) {
            return false;
        }
    }
}

}  // namespace

TAntecipacaoPG::TAntecipacaoPG()
{
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read as the database opens, and no thread sets it
    const char* Valor = std::getenv("NRW_ANTECIPAR");
    FLigada = Valor == nullptr || std::string_view(Valor) != "0";
}

// Opens a new batch, or answers false when Dados is not the dataset followed. The first one with
// both columns becomes FPrincipal until Esquecer; others are turned away, so that their rows do
// not replace the contracts.
bool TAntecipacaoPG::ComecarLote(TSessaoPostgres& Sessao, const TDataSet& Dados)
{
    if (!FLigada) {
        return false;
    }
    if (FPrincipal == nullptr) {
        const int Empresa = Dados.IndiceCampo("CodigoEmpresa");
        const int Contrato = Dados.IndiceCampo("CodigoFuncContr");
        if (Empresa < 0 || Contrato < 0) {
            return false;
        }
        FPrincipal = &Dados;
        FColunaEmpresa = Empresa;
        FColunaContrato = Contrato;
    } else if (FPrincipal != &Dados) {
        return false;
    }
    // Must come before ++FLote, so that results read here still get the old batch's number. With
    // FLote going from 6 to 7, results of batch 6 stay and those of 5 are erased.
    Concluir(Sessao);
    ++FLote;
    // The lookups still to come belong to this batch's contracts and to the last of the one before.
    for (auto Item = FGuardados.begin(); Item != FGuardados.end();) {
        Item = Item->second.Lote < FLote - 1 ? FGuardados.erase(Item) : std::next(Item);
    }
    FContratos.clear();
    return true;
}

void TAntecipacaoPG::AnteciparLote(TSessaoPostgres& Sessao, const std::string& ProximoLote)
{
    std::vector<std::string> Modelos;
    for (const auto& [Texto, Modelo] : FModelos) {
        if (Modelo.Vivo) {
            Modelos.push_back(Texto);
        }
    }
    Antecipar(Sessao, Modelos, ProximoLote);
}

// Collects the contracts of a batch straight from its result, without moving Dados, and sends
// their lookups together with the query for the following batch.
void TAntecipacaoPG::LoteLido(TSessaoPostgres& Sessao, const TDataSet& Dados, const PGresult* Lote,
                              const std::string& ProximoLote)
{
    if (!ComecarLote(Sessao, Dados)) {
        return;
    }
    const TTipoColunaPG TipoEmpresa = TipoColunaPG(PQftype(Lote, FColunaEmpresa));
    const TTipoColunaPG TipoContrato = TipoColunaPG(PQftype(Lote, FColunaContrato));
    Variant Valor;
    for (int Linha = 0; Linha < PQntuples(Lote); ++Linha) {
        TContrato Contrato;
        try {
            LerValorPG(Lote, Linha, FColunaEmpresa, TipoEmpresa, Valor, "");
            Contrato.Empresa = TextoDoValorPG(Valor);
            LerValorPG(Lote, Linha, FColunaContrato, TipoContrato, Valor, "");
            Contrato.Contrato = TextoDoValorPG(Valor);
        } catch (const Exception&) {
            continue;  // the row's own reading tells what is wrong with it
        }
        // Drops neighbouring repeats only: rows 1/10, 1/10, 1/11 give two contracts. One that
        // returns later is listed again, and PedidosDoLote filters its repeated keys.
        if (FContratos.empty() || FContratos.back().Empresa != Contrato.Empresa ||
            FContratos.back().Contrato != Contrato.Contrato) {
            FContratos.push_back(std::move(Contrato));
        }
    }
    AnteciparLote(Sessao, ProximoLote);
}

// Does the work of LoteLido for contracts already held as values; no next batch is queued.
void TAntecipacaoPG::ContratosAdiante(TSessaoPostgres& Sessao, const TDataSet& Dados,
                                      const std::vector<std::pair<Variant, Variant>>& Contratos)
{
    if (!ComecarLote(Sessao, Dados)) {
        return;
    }
    for (const auto& [Empresa, Contrato] : Contratos) {
        TContrato Lido{TextoDoValorPG(Empresa), TextoDoValorPG(Contrato)};
        if (FContratos.empty() || FContratos.back().Empresa != Lido.Empresa ||
            FContratos.back().Contrato != Lido.Contrato) {
            FContratos.push_back(std::move(Lido));
        }
    }
    AnteciparLote(Sessao, "");
}

// Hands over the batch queued for Dados, first reading what was sent before it; Concluir may have
// read it already, and then nothing is waited for. It is given once; null means that it was not
// queued or failed.
TResultadoPG TAntecipacaoPG::LoteAntecipado(TSessaoPostgres& Sessao, const TDataSet& Dados)
{
    if (FLoteDe != &Dados) {
        return {};
    }
    while (FLoteNaFila && !FPendentes.empty() && LerUnidade(Sessao)) {
    }
    FLoteDe = nullptr;
    if (FLoteAntecipado) {
        ++FContagem.Lotes;
    }
    return std::move(FLoteAntecipado);
}

void TAntecipacaoPG::Descartar(TSessaoPostgres& Sessao, const TDataSet& Dados)
{
    if (FLoteDe == &Dados) {
        // Concluir goes first: it may still read the batch into FLoteAntecipado, which the reset
        // then drops.
        Concluir(Sessao);
        FLoteAntecipado.reset();
        FLoteDe = nullptr;
    }
}

// Needed before Dados is destroyed: FPrincipal keeps only its address, and ContratoAtual reads
// through it. Afterwards another dataset with both columns can be followed; the learnt models
// stay.
void TAntecipacaoPG::Esquecer(TSessaoPostgres& Sessao, const TDataSet& Dados)
{
    Descartar(Sessao, Dados);
    if (FPrincipal == &Dados) {
        FPrincipal = nullptr;
        FContratos.clear();
    }
}

// Answers a statement from what went ahead, or gives null when it has to run on its own: not sent,
// failed, or already erased with its batch. Text and values must match exactly, as they form the
// key.
TResultadoPG TAntecipacaoPG::Resposta(TSessaoPostgres& Sessao, const std::string& Texto, const TValoresPG& Valores)
{
    if (FGuardados.empty() && FChavesPendentes.empty()) {
        return {};
    }
    if (FLoteNaFila) {
        // What has come of the next batch is taken in as the rows before it print, so that the server, whose
        // output would otherwise fill the socket's buffer, goes on reading it meanwhile. A failure shows when the
        // results are read.
        PQconsumeInput(Sessao.Conexao.get());
    }
    const std::string Procurada = Chave(Texto, Valores);
    // Still on its way: the results before it are read (and kept) until it comes.
    while (FChavesPendentes.contains(Procurada) && !FPendentes.empty() && LerUnidade(Sessao)) {
    }
    const auto Item = FGuardados.find(Procurada);
    if (Item == FGuardados.end()) {
        return {};
    }
    TResultadoPG Copia(PQcopyResult(Item->second.Resultado.get(),
                                    PG_COPYRES_ATTRS | PG_COPYRES_TUPLES | PG_COPYRES_EVENTS | PG_COPYRES_NOTICEHOOKS));
    if (!Copia) {
        return {};  // without memory for the copy the statement runs as it would have
    }
    // Counted once per kept result, however often it is asked for, so that Usadas can be compared
    // with Enviadas when the model is judged.
    if (!Item->second.Usado) {
        Item->second.Usado = true;
        ++FModelos[Item->second.Modelo].Usadas;
    }
    ++FContagem.Respondidas;
    return Copia;
}

// Reads the results of the oldest statement sent and files them by its kind. FPendentes must not
// be empty and must keep the sending order, the order in which libpq returns results. False means
// that the connection failed, not the statement.
bool TAntecipacaoPG::LerUnidade(TSessaoPostgres& Sessao)
{
    PGconn* Conexao = Sessao.Conexao.get();
    TPendente Unidade = std::move(FPendentes.front());
    FPendentes.pop_front();
    TResultadoPG Primeiro;
    TResultadoPG Fim;
    TResultadoPG Sincronia;
    // A statement with its own sync point takes three reads: its result, the null that ends it,
    // and PGRES_PIPELINE_SYNC. Stopping short would hand the rest to the next unit.
    if (!ProximoResultado(Conexao, Primeiro) || !Primeiro || !ProximoResultado(Conexao, Fim) || Fim ||
        !ProximoResultado(Conexao, Sincronia) || PQresultStatus(Sincronia.get()) != PGRES_PIPELINE_SYNC) {
        // The connection failed: nothing more comes, and the next statement run tells the user.
        FPendentes.clear();
        FChavesPendentes.clear();
        FLoteNaFila = false;
        FSavepoint = false;
        FErro = true;
        return false;
    }
    const ExecStatusType Estado = PQresultStatus(Primeiro.get());
    const bool Ok = Estado == PGRES_TUPLES_OK || Estado == PGRES_COMMAND_OK;
    // FErro holds until Concluir: after an error PostgreSQL refuses further queries until the
    // rollback, so later units are not kept, while results kept earlier remain usable.
    FErro = FErro || !Ok;
    // FSavepoint tells whether the savepoint stands on the server: the release clears it when
    // nothing failed, and after a failure it stays set so that Concluir rolls back. Pending keys
    // are erased even on failure, or Resposta would go on reading for them.
    switch (Unidade.Tipo) {
    case TUnidade::Savepoint: FSavepoint = Ok; break;
    case TUnidade::Consulta:
        FChavesPendentes.erase(Unidade.Chave);
        if (!FErro) {
            FGuardados[Unidade.Chave] = TGuardado{std::move(Primeiro), FLote, std::move(Unidade.Modelo), false};
        }
        break;
    case TUnidade::Conjunto:
        for (const std::string& Chave : Unidade.Chaves) {
            FChavesPendentes.erase(Chave);
        }
        if (!FErro) {
            GuardarConjunto(Sessao, Primeiro.get(), Unidade.Chaves, Unidade.Modelo);
        }
        break;
    case TUnidade::Lote:
        FLoteNaFila = false;
        if (!FErro) {
            FLoteAntecipado = std::move(Primeiro);
        }
        break;
    case TUnidade::Liberacao: FSavepoint = FSavepoint && FErro; break;
    }
    return true;
}

// Reads all that is pending and returns the connection to plain blocking use, undoing the
// savepoint if it still stands. Does nothing when no work is open, so it can be called freely
// before ordinary statements.
void TAntecipacaoPG::Concluir(TSessaoPostgres& Sessao)
{
    if (!FPipeline && !FSavepoint && !FErro) {
        return;
    }
    while (!FPendentes.empty() && LerUnidade(Sessao)) {
    }
    PGconn* Conexao = Sessao.Conexao.get();
    // Only after the reading above: libpq refuses to leave pipeline mode with results outstanding.
    if (FPipeline) {
        FPipeline = false;
        PQexitPipelineMode(Conexao);
        PQsetnonblocking(Conexao, 0);
    }
    if (FErro) {
        FErro = false;
        ++FContagem.Falhas;
    }
    if (FSavepoint) {
        // What failed is asked again when the plug-in calls for it, and fails then if it must.
        FSavepoint = false;
        if (PQstatus(Conexao) == CONNECTION_OK) {
            const std::string Descricao = "ao desfazer as consultas antecipadas no " + Sessao.Servidor;
            ExecutarPG(Sessao, "ROLLBACK TO SAVEPOINT nrw_antecipacao", {}, Descricao);
            ExecutarPG(Sessao, "RELEASE SAVEPOINT nrw_antecipacao", {}, Descricao);
        }
    }
}

bool TAntecipacaoPG::ContratoAtual(TContrato& Atual) const
{
    if (FPrincipal == nullptr) {
        return false;
    }
    const Variant* Empresa = FPrincipal->ValorCampoEmprestado(FColunaEmpresa);
    const Variant* Contrato = FPrincipal->ValorCampoEmprestado(FColunaContrato);
    if (Empresa == nullptr || Contrato == nullptr) {
        return false;
    }
    Atual.Empresa = TextoDoValorPG(*Empresa);
    Atual.Contrato = TextoDoValorPG(*Contrato);
    return true;
}

// Learns where each parameter comes from by comparing it with the current contract: a new text
// gets every source that fits, later calls strike out those that do not. The lookup goes ahead
// from the first call on, provided that each parameter has a source left, at least one follows the
// contract and Repetivel accepts the text.
void TAntecipacaoPG::Observar(TSessaoPostgres& Sessao, const std::string& Texto, const TValoresPG& Valores)
{
    TContrato Atual;
    if (!FLigada || Valores.empty() || !ContratoAtual(Atual)) {
        return;
    }
    const auto Achado = FModelos.find(Texto);
    if (Achado == FModelos.end() && FModelos.size() >= MaximoModelos) {
        return;
    }
    TModelo& Modelo = FModelos[Texto];
    if (!Modelo.Vivo) {
        return;
    }
    // A null matches no column, so a null parameter can only count as a constant.
    const auto Igual = [](const std::optional<std::string>& Valor, const std::optional<std::string>& Coluna) {
        return Valor && Coluna && *Valor == *Coluna;
    };
    bool Mudou = false;
    if (Achado == FModelos.end()) {
        Modelo.Origens.resize(Valores.size());
        for (std::size_t I = 0; I < Valores.size(); ++I) {
            // Contract 1/1 with the value "1" fits all three sources; the next call, 1/2 with "2",
            // leaves only Contrato and sets Mudou, so the lookups go out again with the right
            // values.
            Modelo.Origens[I] = {Igual(Valores[I], Atual.Empresa), Igual(Valores[I], Atual.Contrato), true, Valores[I]};
        }
        Mudou = true;
    } else if (Modelo.Origens.size() != Valores.size()) {
        Modelo.Vivo = false;
    } else {
        // Each call can only rule out where a value comes from.
        for (std::size_t I = 0; I < Valores.size(); ++I) {
            TOrigem& Origem = Modelo.Origens[I];
            const TOrigem Antes = Origem;
            Origem.Empresa = Origem.Empresa && Igual(Valores[I], Atual.Empresa);
            Origem.Contrato = Origem.Contrato && Igual(Valores[I], Atual.Contrato);
            Origem.Constante = Origem.Constante && Valores[I] == Origem.Valor;
            Mudou = Mudou || Origem.Empresa != Antes.Empresa || Origem.Contrato != Antes.Contrato ||
                    Origem.Constante != Antes.Constante;
        }
    }
    bool DoContrato = false;
    for (const TOrigem& Origem : Modelo.Origens) {
        // One parameter without a source ends the model for good; constants alone end it too, as
        // nothing in it would vary by contract.
        Modelo.Vivo = Modelo.Vivo && (Origem.Empresa || Origem.Contrato || Origem.Constante);
        DoContrato = DoContrato || Origem.Empresa || Origem.Contrato;
    }
    Modelo.Vivo = Modelo.Vivo && DoContrato;
    if (!Modelo.Vivo || !Mudou) {
        return;
    }
    if (!Repetivel(Sessao, Texto)) {
        Modelo.Vivo = false;
        ++FContagem.Recusadas;
        return;
    }
    Antecipar(Sessao, {Texto});
}

// Contrato wins over Empresa, and both over the constant, while several still fit: after contract
// 1/1 with "1", contract 1/5 gets "5". A wrong guess is not handed out, since answers are matched
// by key.
TValoresPG TAntecipacaoPG::ValoresDoContrato(const TModelo& Modelo, const TContrato& Contrato)
{
    TValoresPG Valores;
    Valores.reserve(Modelo.Origens.size());
    for (const TOrigem& Origem : Modelo.Origens) {
        Valores.push_back(Origem.Contrato ? Contrato.Contrato : Origem.Empresa ? Contrato.Empresa : Origem.Valor);
    }
    return Valores;
}

// Builds the requests for each model and contract, leaving out keys already kept, on their way or
// repeated in this list. TPedido points at the name inside Sessao.Preparados, so that entry has to
// stay until Antecipar has sent the request.
std::vector<TAntecipacaoPG::TPedido> TAntecipacaoPG::PedidosDoLote(TSessaoPostgres& Sessao,
                                                                   const std::vector<std::string>& Modelos)
{
    std::vector<TPedido> Pedidos;
    std::unordered_set<std::string> Pedidas;
    for (const std::string& Texto : Modelos) {
        TModelo& Modelo = FModelos[Texto];
        // With 400 sent, 99 used end the model (396 < 400) and 100 keep it.
        if (Modelo.Enviadas >= EnviadasParaJulgar && Modelo.Usadas * 4 < Modelo.Enviadas) {
            Modelo.Vivo = false;  // most of what went ahead was never asked for
        }
        const auto Preparado = Sessao.Preparados.find(Texto);
        if (!Modelo.Vivo || Preparado == Sessao.Preparados.end()) {
            continue;
        }
        // Done before the keys are checked, because PrepararConjunto calls Concluir, which can
        // move pending results into FGuardados.
        if (!Modelo.ConjuntoVisto && !FContratos.empty()) {
            PrepararConjunto(Sessao, Texto, Modelo);
        }
        for (const TContrato& Contrato : FContratos) {
            TValoresPG Valores = ValoresDoContrato(Modelo, Contrato);
            std::string ChaveDoPedido = Chave(Texto, Valores);
            if (!FGuardados.contains(ChaveDoPedido) && !FChavesPendentes.contains(ChaveDoPedido) &&
                Pedidas.insert(ChaveDoPedido).second) {
                Pedidos.push_back({std::move(ChaveDoPedido), Texto, &Preparado->second, std::move(Valores)});
            }
        }
    }
    return Pedidos;
}

// Sends the requests from Inicio up to but not including Fim, all of one model, as one execution
// of its set statement. Contracts 1/10 and 1/11, with company and contract as parameters, give the
// lists 1, 1 and 10, 11. Chaves keeps the same order, by which GuardarConjunto matches answers to
// requests.
bool TAntecipacaoPG::EnviarConjunto(PGconn* Conexao, TModelo& Modelo, std::vector<TPedido>& Pedidos, std::size_t Inicio,
                                    std::size_t Fim)
{
    // One list per parameter, the k-th request's value at the k-th place.
    std::vector<std::string> Listas;
    Listas.reserve(Modelo.Origens.size());
    for (std::size_t Parametro = 0; Parametro < Modelo.Origens.size(); ++Parametro) {
        std::vector<const std::optional<std::string>*> Valores;
        Valores.reserve(Fim - Inicio);
        for (std::size_t I = Inicio; I < Fim; ++I) {
            Valores.push_back(&Pedidos[I].Valores[Parametro]);
        }
        Listas.push_back(ListaDeValoresPG(Valores));
    }
    std::vector<const char*> Ponteiros;
    Ponteiros.reserve(Listas.size());
    for (const std::string& Lista : Listas) {
        Ponteiros.push_back(Lista.c_str());
    }
    if (PQsendQueryPrepared(Conexao, Modelo.Conjunto.c_str(), static_cast<int>(Ponteiros.size()), Ponteiros.data(),
                            nullptr, nullptr, 0) != 1 ||
        PQpipelineSync(Conexao) != 1) {
        return false;
    }
    TPendente Pendente{TUnidade::Conjunto, {}, Pedidos[Inicio].Modelo};
    Pendente.Chaves.reserve(Fim - Inicio);
    for (std::size_t I = Inicio; I < Fim; ++I) {
        FChavesPendentes.insert(Pedidos[I].Chave);
        Pendente.Chaves.push_back(std::move(Pedidos[I].Chave));
    }
    // Counts lookups, not statements, so that a set weighs the same as separate sends when the
    // model is judged.
    Modelo.Enviadas += static_cast<std::int64_t>(Fim - Inicio);
    FContagem.Enviadas += static_cast<std::int64_t>(Fim - Inicio);
    ++FContagem.Conjuntos;
    FPendentes.push_back(std::move(Pendente));
    return true;
}

// Queues savepoint, lookups, next batch and release in that order, noting each in FPendentes once
// sent, and returns without waiting for their answers. Needs an open transaction, as SAVEPOINT
// does.
void TAntecipacaoPG::Antecipar(TSessaoPostgres& Sessao, const std::vector<std::string>& Modelos,
                               const std::string& ProximoLote)
{
    std::vector<TPedido> Pedidos = PedidosDoLote(Sessao, Modelos);
    if (Pedidos.empty() && ProximoLote.empty()) {
        return;
    }
    // Sent now and read when asked for: the server runs them while the rows before them print. Each statement
    // has a sync point of its own, so that a time limit counts for each alone.
    Concluir(Sessao);
    PGconn* Conexao = Sessao.Conexao.get();
    if (PQsetnonblocking(Conexao, 1) != 0 || PQenterPipelineMode(Conexao) != 1) {
        PQsetnonblocking(Conexao, 0);
        return;
    }
    FPipeline = true;
    const auto Enviar = [&](const std::string& Texto, const TPedido* Pedido) {
        int Ok = 0;
        if (Pedido == nullptr) {
            // Used even without parameters, as libpq does not allow PQsendQuery in pipeline mode.
            Ok = PQsendQueryParams(Conexao, Texto.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        } else {
            std::vector<const char*> Lista;
            Lista.reserve(Pedido->Valores.size());
            for (const auto& Valor : Pedido->Valores) {
                Lista.push_back(Valor ? Valor->c_str() : nullptr);
            }
            Ok = PQsendQueryPrepared(Conexao, Pedido->Nome->c_str(), static_cast<int>(Lista.size()), Lista.data(),
                                     nullptr, nullptr, 0);
        }
        return Ok == 1 && PQpipelineSync(Conexao) == 1;
    };
    // Should a send fail (the connection lost), only what went is read; a savepoint left standing is undone.
    if (!Enviar("SAVEPOINT nrw_antecipacao", nullptr)) {
        return;
    }
    FPendentes.push_back({TUnidade::Savepoint, {}, {}});
    // The requests of one text stand together, in the order of the batch's contracts.
    for (std::size_t Inicio = 0, Fim = 0; Inicio < Pedidos.size(); Inicio = Fim) {
        // The group's end is found before anything of it is sent, since sending moves keys and
        // texts out of Pedidos.
        Fim = Inicio;
        while (Fim < Pedidos.size() && Pedidos[Fim].Modelo == Pedidos[Inicio].Modelo) {
            ++Fim;
        }
        TModelo& Modelo = FModelos[Pedidos[Inicio].Modelo];
        if (Modelo.Conjunto.empty()) {
            for (std::size_t I = Inicio; I < Fim; ++I) {
                if (!Enviar({}, &Pedidos[I])) {
                    return;
                }
                ++Modelo.Enviadas;
                ++FContagem.Enviadas;
                FChavesPendentes.insert(Pedidos[I].Chave);
                FPendentes.push_back({TUnidade::Consulta, std::move(Pedidos[I].Chave), std::move(Pedidos[I].Modelo)});
            }
            continue;
        }
        if (!EnviarConjunto(Conexao, Modelo, Pedidos, Inicio, Fim)) {
            return;
        }
    }
    if (!ProximoLote.empty() && FPrincipal != nullptr) {
        if (!Enviar(ProximoLote, nullptr)) {
            return;
        }
        FPendentes.push_back({TUnidade::Lote, {}, {}});
        FLoteNaFila = true;
        FLoteDe = FPrincipal;
    }
    if (Enviar("RELEASE SAVEPOINT nrw_antecipacao", nullptr)) {
        FPendentes.push_back({TUnidade::Liberacao, {}, {}});
    }
    PQflush(Conexao);  // what does not go now goes while the results are read
}

// Tries once per model to prepare a form of the lookup that answers many contracts in one
// execution. When the text cannot be turned or prepared, Modelo.Conjunto stays empty and Antecipar
// sends one statement per contract.
void TAntecipacaoPG::PrepararConjunto(TSessaoPostgres& Sessao, const std::string& Texto, TModelo& Modelo)
{
    Modelo.ConjuntoVisto = true;
    const auto Preparado = Sessao.Preparados.find(Texto);
    if (Preparado == Sessao.Preparados.end()) {
        return;
    }
    // PQdescribePrepared and PQprepare are synchronous calls, which libpq refuses in pipeline
    // mode.
    Concluir(Sessao);
    PGconn* Conexao = Sessao.Conexao.get();
    const std::string Descricao = "ao preparar uma consulta antecipada no " + Sessao.Servidor;
    // Within a savepoint: a text that cannot stand in the set form would otherwise end the run's transaction, and
    // the lookup then goes one statement a contract, as it can.
    ExecutarPG(Sessao, "SAVEPOINT nrw_conjunto", {}, Descricao);
    const TResultadoPG Descricoes(PQdescribePrepared(Conexao, Preparado->second.c_str()));
    std::optional<std::string> Conjunto;
    if (PQresultStatus(Descricoes.get()) == PGRES_COMMAND_OK) {
        std::vector<Oid> Tipos(static_cast<std::size_t>(PQnparams(Descricoes.get())));
        for (std::size_t I = 0; I < Tipos.size(); ++I) {
            Tipos[I] = PQparamtype(Descricoes.get(), static_cast<int>(I));
        }
        if (Tipos.size() == Modelo.Origens.size()) {
            Conjunto = TextoEmConjuntoPG(Texto, Tipos, PQnfields(Descricoes.get()));
        }
    }
    const std::string Nome = Preparado->second + "_conjunto";
    if (Conjunto) {
        const TResultadoPG Preparo(PQprepare(Conexao, Nome.c_str(), Conjunto->c_str(), 0, nullptr));
        if (PQresultStatus(Preparo.get()) == PGRES_COMMAND_OK) {
            Modelo.Conjunto = Nome;
            Modelo.VariasLinhas = SemOrdenacaoFinalPostgres(Texto).has_value();
        }
    }
    // ROLLBACK TO leaves the savepoint itself in place, so the release follows in both cases.
    if (Modelo.Conjunto.empty()) {
        ExecutarPG(Sessao, "ROLLBACK TO SAVEPOINT nrw_conjunto", {}, Descricao);
    }
    ExecutarPG(Sessao, "RELEASE SAVEPOINT nrw_conjunto", {}, Descricao);
}

// Splits a set's result into answers, the I-th belonging to the I-th key, and keeps them as if
// each had come from its own statement. An answer of two or more rows is dropped unless
// VariasLinhas is set; Resposta then returns null for it and the lookup runs by itself.
void TAntecipacaoPG::GuardarConjunto(TSessaoPostgres& Sessao, const PGresult* Resultado,
                                     const std::vector<std::string>& Chaves, const std::string& Modelo)
{
    const bool VariasLinhas = FModelos[Modelo].VariasLinhas;
    std::vector<TResultadoPG> Respostas = RepartirConjuntoPG(Sessao.Conexao.get(), Resultado, Chaves.size());
    for (std::size_t I = 0; I < Respostas.size(); ++I) {
        // Rows the lookup leaves unordered may come in another order here than from its own statement.
        if (Respostas[I] && (VariasLinhas || PQntuples(Respostas[I].get()) <= 1)) {
            FGuardados[Chaves[I]] = TGuardado{std::move(Respostas[I]), FLote, Modelo, false};
        }
    }
}
