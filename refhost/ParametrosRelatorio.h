// The report parameters of nrwhost: what the user chose on the command line over the host's defaults, and what the
// plug-in sets while it prints.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/Relatorio.h"
#include "platform/TParams.h"
#include "refhost/leiaute/ValoresParametros.h"

// The parameters the host declares, with their values before the user's choices: pCopias 1, pListarZerados 0 and
// the seven description texts empty.
std::map<std::string, std::string> ParametrosPadrao();

// A parameter list by name. GetValues of a name never set is the empty text. Every SetValues is passed to the
// observer, so the writer sees the plug-in's changes in the order they happen. ParamUnCheck answers an item for each
// declared parameter and for pComLote, the batch option of the host's parameter screen, which this host has no use
// for but keeps so that a plug-in may switch it off.
class TParametrosRelatorio final : public TnpqPowerParam {
public:
    using TObservador = std::function<void(const std::string& Nome, const std::string& Valor)>;

    // Raises Exception for a name that is empty or longer than 128 characters.
    TParametrosRelatorio(std::map<std::string, std::string> Valores, TObservador AoDefinir);
    ~TParametrosRelatorio() override;

    std::string GetValues(const std::string& Nome) override;
    void SetValues(const std::string& Nome, const std::string& Valor) override;
    TnpqParamItem* ParamUnCheck(const std::string& Nome) override;

    // Every parameter's current text, by name.
    const TValoresParametros& Valores() const { return FValores; }

private:
    TValoresParametros FValores;
    std::map<std::string, std::unique_ptr<TnpqParamItem>> FItens;
    TObservador FAoDefinir;
};

// Raises Exception when Nome cannot be a report parameter's name (empty, or above 128 characters).
void ValidarNomeParametro(const std::string& Nome);

// The most copies of each receipt a run prints. A termination is signed in a handful of copies; a mistyped count
// (a 1000 for 10) would otherwise fill the printer's queue with a thousand pages per contract.
constexpr int CopiasMaximas = 99;

// Raises Exception, saying what is accepted, for a value the host's own parameters cannot take: pCopias is a whole
// number from 1 to CopiasMaximas written plainly, digits only without a leading zero. " 2" or "02" is refused although the receipt would
// read 2: the main query is given the same text as a text, not as the number 2, and one value must not mean two
// things. Other parameters take any text.
void ValidarValorParametro(const std::string& Nome, const std::string& Valor);

// The report parameters as the main query's parameter list, to be bound by name: a text that is a whole number
// written plainly (digits with an optional '-', no '+' nor leading zeros, within 32 bits) as that integer, any other
// text (a date, a code with leading zeros, an empty text) as the text itself. Codes with leading zeros stay texts
// so that they still match a TEXT column; SQLite turns a text into a number where it meets a numeric column.
std::unique_ptr<TParams> ParametrosParaConsulta(const std::map<std::string, std::string>& Valores);
