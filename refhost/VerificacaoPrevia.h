// What nrwhost checks before it writes anything, all of it, so that a run refused lists every problem at once: the
// template (a file, with at least one section), the main query against the columns the receipt reads and the
// columns the template names, its parameters against the report parameters given, the mother's-name query and the
// tables of the lookups (refhost/dados/ContratoBanco.h says what each must have).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/TObject.h"
#include "refhost/dados/Banco.h"
#include "refhost/leiaute/Formulario.h"
#include "refhost/leiaute/Modelo.h"

// The problems found, in the order found; each is one line of the refusal, the same line only once.
class TProblemas {
public:
    void Anotar(const std::string& Problema);

    // Runs Passo and gives back its result; an Exception it raises becomes a problem, and the result is absent.
    template <class TPasso>
    auto Tentar(TPasso&& Passo) -> std::optional<decltype(Passo())>
    {
        try {
            return Passo();
        } catch (const Exception& Falha) {
            Anotar(Falha.Message());
            return std::nullopt;
        }
    }

    bool Vazia() const { return FLista.empty(); }
    const std::vector<std::string>& Lista() const { return FLista; }
    // The refusal's text: the problem itself when there is one; else how many, then one line each.
    std::string Mensagem() const;

private:
    std::vector<std::string> FLista;
};

// The template of the run: the one named (it must be a regular file holding at least one section), else the
// default one for a format laid out from the template (texto), else none (an empty template no section of which
// prints). Raises Exception.
TModelo CarregarModeloDaImpressao(const std::optional<std::string>& Caminho, const std::string& Formato);

// Checks the database for a run of the main query Consulta with the report parameters Parametros, laid out from
// Modelo and Formulario (nullptr: none could be loaded, so none is checked); every problem goes to Problemas.
// Gives the main query's description when it prepared.
std::optional<TDescricaoConsulta> VerificarBanco(TBanco& Banco, const std::string& Consulta, const TModelo* Modelo,
                                                 const TFormulario* Formulario,
                                                 const std::map<std::string, std::string>& Parametros,
                                                 TProblemas& Problemas);

// The main query's parameters with the report parameter's value each takes, in the query's order.
std::vector<std::pair<std::string, std::string>> ValoresDaConsulta(
    const TDescricaoConsulta& Principal, const std::map<std::string, std::string>& Parametros);

// A warning for each parameter given with --param that neither the main query, the template, the form nor the
// receipt reads, naming the one of theirs it resembles (pcopias, pCopia: pCopias) when there is one.
std::vector<std::string> AvisosParametrosSemUso(const std::vector<std::pair<std::string, std::string>>& Dados,
                                                const std::string& Consulta, const TDescricaoConsulta& Principal,
                                                const TModelo& Modelo, const TFormulario& Formulario);
