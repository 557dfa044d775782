#include "refhost/ParametrosRelatorio.h"

namespace {

constexpr std::size_t TamanhoMaximoNome = 128;

}  // namespace

std::map<std::string, std::string> ParametrosPadrao()
{
    return {
        {"pCopias", "1"},       {"pListarZerados", "0"}, {"pDescricao42", ""}, {"pDescricao43", ""},
        {"pDescricao44", ""},   {"pDescricao45", ""},    {"pDescricao51", ""}, {"pDescricao52", ""},
        {"pDescricao53", ""},
    };
}

void ValidarNomeParametro(const std::string& Nome)
{
    if (Nome.empty()) {
        throw Exception("Nome de parâmetro vazio.");
    }
    if (Nome.size() > TamanhoMaximoNome) {
        throw Exception("O nome de parâmetro '" + Nome + "' passa de 128 caracteres.");
    }
}

TParametrosRelatorio::TParametrosRelatorio(std::map<std::string, std::string> Valores, TObservador AoDefinir)
    : FValores(std::move(Valores)), FAoDefinir(std::move(AoDefinir))
{
    for (const auto& [Nome, Valor] : FValores) {
        ValidarNomeParametro(Nome);
        FItens.emplace(Nome, std::make_unique<TnpqParamItem>());
    }
    FItens.try_emplace("pComLote", std::make_unique<TnpqParamItem>());
}

TParametrosRelatorio::~TParametrosRelatorio() = default;

std::string TParametrosRelatorio::GetValues(const std::string& Nome)
{
    const auto Achado = FValores.find(Nome);
    return Achado != FValores.end() ? Achado->second : std::string();
}

void TParametrosRelatorio::SetValues(const std::string& Nome, const std::string& Valor)
{
    ValidarNomeParametro(Nome);
    FValores[Nome] = Valor;
    if (FAoDefinir) {
        FAoDefinir(Nome, Valor);
    }
}

TnpqParamItem* TParametrosRelatorio::ParamUnCheck(const std::string& Nome)
{
    const auto Achado = FItens.find(Nome);
    return Achado != FItens.end() ? Achado->second.get() : nullptr;
}
