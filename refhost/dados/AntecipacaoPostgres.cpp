#include "refhost/dados/AntecipacaoPostgres.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "platform/TObject.h"
#include "refhost/dados/ParametrosPostgres.h"
#include "refhost/dados/SessaoPostgres.h"

namespace {

// Lookup texts learnt at most; past them a run's other prepared statements are not looked at.
constexpr std::size_t MaximoModelos = 16;
// A model is dropped once this many of its statements went ahead and fewer than a quarter of them were asked for.
constexpr std::int64_t EnviadasParaJulgar = 400;

// Whether the text names anything that could answer differently when the statement runs earlier than asked:
// a volatile function (also through a type's input or output, a cast or an operator), a view (whose text is not
// looked into), a foreign table or a table with row security. Names are compared case aside, which can only
// refuse more.
const char* const ConsultaDeVolateis = R"(
SELECT EXISTS (SELECT 1 FROM pg_proc WHERE provolatile = 'v' AND lower(proname) = ANY($1::text[]))
    OR EXISTS (SELECT 1 FROM pg_class WHERE lower(relname) = ANY($1::text[])
                  AND (relkind IN ('v', 'f') OR relrowsecurity))
    OR EXISTS (SELECT 1 FROM pg_type t JOIN pg_proc p ON p.oid IN (t.typinput, t.typoutput)
                WHERE p.provolatile = 'v' AND lower(t.typname) = ANY($1::text[]))
    OR EXISTS (SELECT 1 FROM pg_cast c JOIN pg_proc p ON p.oid = c.castfunc JOIN pg_type t ON t.oid = c.casttarget
                WHERE p.provolatile = 'v' AND lower(t.typname) = ANY($1::text[]))
    OR EXISTS (SELECT 1 FROM pg_operator o JOIN pg_proc p ON p.oid = o.oprcode
                WHERE p.provolatile = 'v' AND strpos($2, o.oprname) > 0))";

// The names as a text[] literal, each quoted.
std::string ListaDeTexto(const std::vector<std::string>& Itens)
{
    std::string Lista = "{";
    for (const std::string& Item : Itens) {
        Lista += Lista.size() > 1 ? ",\"" : "\"";
        for (const char C : Item) {
            if (C == '"' || C == '\\') {
                Lista += '\\';
            }
            Lista += C;
        }
        Lista += '"';
    }
    return Lista + "}";
}

std::string Chave(const std::string& Texto, const TValoresPG& Valores)
{
    std::string Resultado = Texto;
    for (const auto& Valor : Valores) {
        Resultado += '\0';
        Resultado += Valor ? "=" + *Valor : std::string("nulo");
    }
    return Resultado;
}

// The connection in pipeline mode, and not blocking on a send, for as long as the object lives: the server
// answers while it reads, so a client that only sent would leave both sides waiting on full buffers.
class TModoPipeline {
public:
    explicit TModoPipeline(PGconn* Conexao)
        : FConexao(Conexao), FAtivo(PQsetnonblocking(Conexao, 1) == 0 && PQenterPipelineMode(Conexao) == 1)
    {
    }
    ~TModoPipeline()
    {
        PQexitPipelineMode(FConexao);
        PQsetnonblocking(FConexao, 0);
    }
    TModoPipeline(const TModoPipeline&) = delete;
    TModoPipeline& operator=(const TModoPipeline&) = delete;
    bool Ativo() const { return FAtivo; }

private:
    PGconn* FConexao;
    bool FAtivo;
};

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
        pollfd Espera{PQsocket(Conexao), static_cast<short>(POLLIN | (Envio == 1 ? POLLOUT : 0)), 0};
        if (poll(&Espera, 1, -1) < 0 && errno != EINTR) {
            return false;
        }
        if ((Espera.revents & (POLLIN | POLLERR | POLLHUP)) != 0 && PQconsumeInput(Conexao) == 0) {
            return false;
        }
    }
}

// A statement sent ahead: its prepared statement, its values, and where its result goes.
struct TPedido {
    std::string Chave;
    std::string Modelo;
    const std::string* Nome;  // of the prepared statement
    TValoresPG Valores;
};

// What a pipeline brought: the results in order up to the first statement that failed, and whether the savepoint
// it began with still stands and must be undone (a statement after it failed).
struct TRespostasPipeline {
    std::vector<TResultadoPG> Resultados;
    bool Desfazer = false;
};

// Sends the statements in one pipeline inside a savepoint, each followed by a sync point so that a time limit
// counts for each statement alone, and reads their results.
TRespostasPipeline ExecutarEmPipeline(PGconn* Conexao, const std::vector<TPedido>& Pedidos)
{
    TRespostasPipeline Respostas;
    const TModoPipeline Modo(Conexao);
    if (!Modo.Ativo()) {
        return Respostas;
    }
    // Each unit is one statement and its sync point: the savepoint, the lookups, the release.
    std::size_t Enviadas = 0;
    const auto Enviar = [&](const char* Texto, const TPedido* Pedido) {
        std::vector<const char*> Lista;
        int Ok = 0;
        if (Pedido == nullptr) {
            Ok = PQsendQueryParams(Conexao, Texto, 0, nullptr, nullptr, nullptr, nullptr, 0);
        } else {
            for (const auto& Valor : Pedido->Valores) {
                Lista.push_back(Valor ? Valor->c_str() : nullptr);
            }
            Ok = PQsendQueryPrepared(Conexao, Pedido->Nome->c_str(), static_cast<int>(Lista.size()), Lista.data(),
                                     nullptr, nullptr, 0);
        }
        if (Ok == 1 && PQpipelineSync(Conexao) == 1) {
            ++Enviadas;
            return true;
        }
        return false;
    };
    // Should a send fail (the connection lost), only what went is read; a savepoint left standing is undone.
    bool Enviou = Enviar("SAVEPOINT nrw_antecipacao", nullptr);
    for (std::size_t I = 0; Enviou && I < Pedidos.size(); ++I) {
        Enviou = Enviar(nullptr, &Pedidos[I]);
    }
    if (Enviou) {
        Enviar("RELEASE SAVEPOINT nrw_antecipacao", nullptr);
    }

    bool Erro = false;
    for (std::size_t Unidade = 0; Unidade < Enviadas; ++Unidade) {
        TResultadoPG Primeiro;
        TResultadoPG Fim;
        TResultadoPG Sincronia;
        if (!ProximoResultado(Conexao, Primeiro) || !Primeiro || !ProximoResultado(Conexao, Fim) || Fim ||
            !ProximoResultado(Conexao, Sincronia) || PQresultStatus(Sincronia.get()) != PGRES_PIPELINE_SYNC) {
            return Respostas;  // the connection failed: the next statement run tells
        }
        const ExecStatusType Estado = PQresultStatus(Primeiro.get());
        const bool Ok = Estado == PGRES_TUPLES_OK || Estado == PGRES_COMMAND_OK;
        if (Unidade == 0) {
            if (!Ok) {
                Erro = true;  // no savepoint: nothing that follows ran
            }
            Respostas.Desfazer = Ok;
        } else if (Unidade <= Pedidos.size()) {
            Erro = Erro || !Ok;
            if (!Erro) {
                Respostas.Resultados.push_back(std::move(Primeiro));
            }
        } else if (Ok && !Erro) {
            Respostas.Desfazer = false;  // released
        }
    }
    return Respostas;
}

}  // namespace

TAntecipacaoPG::TAntecipacaoPG()
{
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read as the database opens, and no thread sets it
    const char* Valor = std::getenv("NRW_ANTECIPAR");
    FLigada = Valor == nullptr || std::string_view(Valor) != "0";
}

void TAntecipacaoPG::LoteLido(TSessaoPostgres& Sessao, const TDataSet& Dados, const PGresult* Lote)
{
    if (!FLigada) {
        return;
    }
    if (FPrincipal == nullptr) {
        const int Empresa = Dados.IndiceCampo("CodigoEmpresa");
        const int Contrato = Dados.IndiceCampo("CodigoFuncContr");
        if (Empresa < 0 || Contrato < 0) {
            return;
        }
        FPrincipal = &Dados;
        FColunaEmpresa = Empresa;
        FColunaContrato = Contrato;
    } else if (FPrincipal != &Dados) {
        return;
    }
    ++FLote;
    // The lookups still to come belong to this batch's contracts and to the last of the one before.
    for (auto Item = FGuardados.begin(); Item != FGuardados.end();) {
        Item = Item->second.Lote < FLote - 1 ? FGuardados.erase(Item) : std::next(Item);
    }
    FContratos.clear();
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
        if (FContratos.empty() || FContratos.back().Empresa != Contrato.Empresa ||
            FContratos.back().Contrato != Contrato.Contrato) {
            FContratos.push_back(std::move(Contrato));
        }
    }
    std::vector<std::string> Modelos;
    for (const auto& [Texto, Modelo] : FModelos) {
        if (Modelo.Vivo) {
            Modelos.push_back(Texto);
        }
    }
    Antecipar(Sessao, Modelos);
}

void TAntecipacaoPG::Esquecer(const TDataSet& Dados) noexcept
{
    if (FPrincipal == &Dados) {
        FPrincipal = nullptr;
        FContratos.clear();
    }
}

TResultadoPG TAntecipacaoPG::Resposta(const std::string& Texto, const TValoresPG& Valores)
{
    if (FGuardados.empty()) {
        return {};
    }
    const auto Item = FGuardados.find(Chave(Texto, Valores));
    if (Item == FGuardados.end()) {
        return {};
    }
    TResultadoPG Copia(PQcopyResult(Item->second.Resultado.get(),
                                    PG_COPYRES_ATTRS | PG_COPYRES_TUPLES | PG_COPYRES_EVENTS | PG_COPYRES_NOTICEHOOKS));
    if (!Copia) {
        return {};  // without memory for the copy the statement runs as it would have
    }
    if (!Item->second.Usado) {
        Item->second.Usado = true;
        ++FModelos[Item->second.Modelo].Usadas;
    }
    ++FContagem.Respondidas;
    return Copia;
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
    const auto Igual = [](const std::optional<std::string>& Valor, const std::optional<std::string>& Coluna) {
        return Valor && Coluna && *Valor == *Coluna;
    };
    bool Mudou = false;
    if (Achado == FModelos.end()) {
        Modelo.Origens.resize(Valores.size());
        for (std::size_t I = 0; I < Valores.size(); ++I) {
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
        Modelo.Vivo = Modelo.Vivo && (Origem.Empresa || Origem.Contrato || Origem.Constante);
        DoContrato = DoContrato || Origem.Empresa || Origem.Contrato;
    }
    Modelo.Vivo = Modelo.Vivo && DoContrato;
    if (!Modelo.Vivo || !Mudou) {
        return;
    }
    if (!Seguro(Sessao, Texto)) {
        Modelo.Vivo = false;
        ++FContagem.Recusadas;
        return;
    }
    Antecipar(Sessao, {Texto});
}

bool TAntecipacaoPG::Seguro(TSessaoPostgres& Sessao, const std::string& Texto)
{
    const auto Achado = FSeguros.find(Texto);
    if (Achado != FSeguros.end()) {
        return Achado->second;
    }
    const TTermosPostgres Termos = TermosDoTexto(Texto);
    std::string Operadores;
    for (const std::string& Operador : Termos.Operadores) {
        Operadores += Operador + ' ';
    }
    const TResultadoPG Resultado =
        ExecutarPG(Sessao, ConsultaDeVolateis, {ListaDeTexto(Termos.Nomes), Operadores},
                   "ao ler no catálogo do " + Sessao.Servidor + " o que uma consulta usa");
    const bool Sim = PQgetvalue(Resultado.get(), 0, 0)[0] == 'f';
    FSeguros.emplace(Texto, Sim);
    return Sim;
}

TValoresPG TAntecipacaoPG::Valores(const TModelo& Modelo, const TContrato& Contrato) const
{
    TValoresPG Valores;
    Valores.reserve(Modelo.Origens.size());
    for (const TOrigem& Origem : Modelo.Origens) {
        Valores.push_back(Origem.Contrato ? Contrato.Contrato : Origem.Empresa ? Contrato.Empresa : Origem.Valor);
    }
    return Valores;
}

void TAntecipacaoPG::Antecipar(TSessaoPostgres& Sessao, const std::vector<std::string>& Modelos)
{
    std::vector<TPedido> Pedidos;
    std::unordered_set<std::string> Pedidas;
    for (const std::string& Texto : Modelos) {
        TModelo& Modelo = FModelos[Texto];
        if (Modelo.Enviadas >= EnviadasParaJulgar && Modelo.Usadas * 4 < Modelo.Enviadas) {
            Modelo.Vivo = false;  // most of what went ahead was never asked for
        }
        const auto Preparado = Sessao.Preparados.find(Texto);
        if (!Modelo.Vivo || Preparado == Sessao.Preparados.end()) {
            continue;
        }
        for (const TContrato& Contrato : FContratos) {
            TValoresPG Valores = this->Valores(Modelo, Contrato);
            std::string ChaveDoPedido = Chave(Texto, Valores);
            if (FGuardados.count(ChaveDoPedido) == 0 && Pedidas.insert(ChaveDoPedido).second) {
                Pedidos.push_back({std::move(ChaveDoPedido), Texto, &Preparado->second, std::move(Valores)});
            }
        }
    }
    if (Pedidos.empty()) {
        return;
    }
    PGconn* Conexao = Sessao.Conexao.get();
    TRespostasPipeline Respostas = ExecutarEmPipeline(Conexao, Pedidos);
    for (std::size_t I = 0; I < Respostas.Resultados.size(); ++I) {
        FGuardados[Pedidos[I].Chave] = TGuardado{std::move(Respostas.Resultados[I]), FLote, Pedidos[I].Modelo, false};
    }
    for (const TPedido& Pedido : Pedidos) {
        ++FModelos[Pedido.Modelo].Enviadas;
    }
    FContagem.Enviadas += static_cast<std::int64_t>(Pedidos.size());
    if (Respostas.Resultados.size() < Pedidos.size()) {
        ++FContagem.Falhas;
    }
    if (Respostas.Desfazer) {
        ++FContagem.Falhas;
        // The statements that failed are asked again when the plug-in calls for them, and fail then if they must.
        if (PQstatus(Conexao) == CONNECTION_OK) {
            const std::string Descricao = "ao desfazer as consultas antecipadas no " + Sessao.Servidor;
            ExecutarPG(Sessao, "ROLLBACK TO SAVEPOINT nrw_antecipacao", {}, Descricao);
            ExecutarPG(Sessao, "RELEASE SAVEPOINT nrw_antecipacao", {}, Descricao);
        }
    }
}
