// A few prepared statements kept idle by their SQL text, so that a text which runs again (the mother's-name query
// of every contract, the same pension lookup of every copy) is not prepared again.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "refhost/dados/ComandoSQLite.h"

class TCacheComandos;

// A statement lent by the cache; it goes back, reset and unbound, when the loan ends. When the cache is gone
// by then, the statement is simply finalised.
class TComandoEmprestado {
public:
    TComandoEmprestado() = default;
    TComandoEmprestado(std::weak_ptr<TCacheComandos> Cache, std::string Texto, TComando Comando);
    ~TComandoEmprestado();
    TComandoEmprestado(TComandoEmprestado&& Outro) noexcept = default;
    TComandoEmprestado& operator=(TComandoEmprestado&& Outro) noexcept;

    sqlite3_stmt* get() const { return FComando.get(); }
    explicit operator bool() const { return static_cast<bool>(FComando); }

private:
    void Devolver() noexcept;

    std::weak_ptr<TCacheComandos> FCache;
    std::string FTexto;
    TComando FComando;
};

// Idle statements of one connection, the least recently used dropped beyond the capacity.
// REQUIRES: held by a std::shared_ptr (loans keep a weak reference to it); the connection outlives it.
class TCacheComandos : public std::enable_shared_from_this<TCacheComandos> {
public:
    explicit TCacheComandos(sqlite3* Conexao, std::size_t Capacidade = 32);
    TCacheComandos(const TCacheComandos&) = delete;
    TCacheComandos& operator=(const TCacheComandos&) = delete;

    // The idle statement of that text, or a newly prepared one (see PrepararComando). Raises, naming Descricao,
    // when the text does not prepare.
    TComandoEmprestado Emprestar(const std::string& Texto, const std::string& Descricao);
    // The same, but an empty loan instead of a failure.
    TComandoEmprestado TentarEmprestar(const std::string& Texto);

private:
    friend class TComandoEmprestado;
    TPreparo Retirar(const std::string& Texto);
    void Guardar(std::string Texto, TComando Comando) noexcept;

    sqlite3* FConexao;
    std::size_t FCapacidade;
    std::list<std::pair<std::string, TComando>> FOciosos;  // most recently used first
};
