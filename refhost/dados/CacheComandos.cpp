/*
 * Lends prepared statements and takes them back. A loan removes the idle statement from the list,
 * or prepares a new one; ending the loan, or assigning over it, passes the statement to Guardar,
 * which puts it at the front. A statement on loan is in no list, so a second loan of the same text
 * meanwhile gets its own, and both may later sit idle under that text.
 */
#include "refhost/dados/CacheComandos.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/TObject.h"

TComandoEmprestado::TComandoEmprestado(std::weak_ptr<TCacheComandos> Cache, std::string Texto, TComando Comando)
    : FCache(std::move(Cache)), FTexto(std::move(Texto)), FComando(std::move(Comando))
{
}

TComandoEmprestado::~TComandoEmprestado() { Devolver(); }

TComandoEmprestado& TComandoEmprestado::operator=(TComandoEmprestado&& Outro) noexcept
{
    if (this != &Outro) {
        // The statement held so far goes back first, under its own text; overwriting FComando
        // directly would finalise it.
        Devolver();
        FCache = std::move(Outro.FCache);
        FTexto = std::move(Outro.FTexto);
        FComando = std::move(Outro.FComando);
    }
    return *this;
}

void TComandoEmprestado::Devolver() noexcept
{
    if (!FComando) {
        return;
    }
    if (const auto Cache = FCache.lock()) {
        Cache->Guardar(std::move(FTexto), std::move(FComando));
    }
    // Finalises the statement when the cache is gone; after Guardar the move has already left
    // FComando empty.
    FComando.reset();
}

TCacheComandos::TCacheComandos(sqlite3* Conexao, std::size_t Capacidade) : FConexao(Conexao), FCapacidade(Capacidade) {}

TPreparo TCacheComandos::Retirar(const std::string& Texto)
{
    const auto Item =
        std::find_if(FOciosos.begin(), FOciosos.end(), [&](const auto& Ocioso) { return Ocioso.first == Texto; });
    if (Item != FOciosos.end()) {
        TPreparo Preparo;
        // Moved out before the erase, which would otherwise finalise the statement along with its
        // entry.
        Preparo.Comando = std::move(Item->second);
        FOciosos.erase(Item);
        return Preparo;
    }
    return PrepararComando(FConexao, Texto);
}

TComandoEmprestado TCacheComandos::Emprestar(const std::string& Texto, const std::string& Descricao)
{
    TPreparo Preparo = Retirar(Texto);
    if (!Preparo.Comando) {
        throw Exception(MensagemPreparo(Preparo, Descricao));
    }
    return TComandoEmprestado(weak_from_this(), Texto, std::move(Preparo.Comando));
}

TComandoEmprestado TCacheComandos::TentarEmprestar(const std::string& Texto)
{
    TPreparo Preparo = Retirar(Texto);
    if (!Preparo.Comando) {
        return {};
    }
    return TComandoEmprestado(weak_from_this(), Texto, std::move(Preparo.Comando));
}

void TCacheComandos::Guardar(std::string Texto, TComando Comando) noexcept
{
    if (FCapacidade == 0) {
        return;
    }
    // A statement left half stepped would hold a read lock and its old values; the next user starts clean.
    sqlite3_reset(Comando.get());
    sqlite3_clear_bindings(Comando.get());
    try {
        FOciosos.emplace_front(std::move(Texto), std::move(Comando));
    } catch (...) {
        return;  // without memory for the entry the statement is finalised: only a later preparation is lost
    }
    // With a capacity of 2 and A, B idle, returning C makes C, A, B and finalises B.
    while (FOciosos.size() > FCapacidade) {
        FOciosos.pop_back();
    }
}
