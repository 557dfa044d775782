// The report parameters' current texts by name, as the writers read them: in name order, as the trace lists them,
// with an index by name beside them, since the plug-in sets and the template reads dozens of them on every contract.
#pragma once

#include <map>
#include <string>
#include <unordered_map>

class TValoresParametros {
public:
    using TOrdenados = std::map<std::string, std::string>;

    TValoresParametros() = default;
    // Not explicit: a list of names and texts stands for the parameters it holds, wherever one is written out.
    // cppcheck-suppress noExplicitConstructor
    TValoresParametros(TOrdenados Valores);  // NOLINT(google-explicit-constructor)
    TValoresParametros(const TValoresParametros& Outro);
    TValoresParametros(TValoresParametros&& Outro) noexcept = default;
    TValoresParametros& operator=(const TValoresParametros& Outro);
    TValoresParametros& operator=(TValoresParametros&& Outro) noexcept = default;
    ~TValoresParametros() = default;

    // The text of the parameter of exactly this name; null when there is none.
    const std::string* Procurar(const std::string& Nome) const;
    void Definir(const std::string& Nome, const std::string& Valor);

    TOrdenados::const_iterator begin() const { return FOrdenados.begin(); }
    TOrdenados::const_iterator end() const { return FOrdenados.end(); }

private:
    void Indexar();

    TOrdenados FOrdenados;
    // Each name's text in FOrdenados, whose nodes never move: a hash instead of a walk down the ordered tree.
    std::unordered_map<std::string, std::string*> FPorNome;
};
