/*
 * Keeps the report parameters as texts and decides which of them count as integers. One strict
 * reading of integers serves both the check on the number of copies and the binding of query
 * parameters, so an accepted count is bound as a number. The parameter list holds texts and items
 * separately: the items are fixed at construction, while texts may be set later, each change going
 * on to the observer.
 */
#include "refhost/ParametrosRelatorio.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace {

constexpr std::size_t TamanhoMaximoNome = 128;

// Accepts only a text that the number would print back unchanged, so no spelling is lost by the
// conversion.
std::optional<std::int32_t> InteiroEscritoSimples(const std::string& Texto)
{
    const std::size_t Inicio = !Texto.empty() && Texto.front() == '-' ? 1 : 0;
    const std::size_t Digitos = Texto.size() - Inicio;
    // "0" has one digit and passes; "-05" has two after the sign, the first a zero, and is
    // refused.
    const bool ZeroAEsquerda = Digitos > 1 && Texto[Inicio] == '0';
    if (Digitos == 0 || ZeroAEsquerda || Texto == "-0") {
        return std::nullopt;
    }
    std::int32_t Valor = 0;
    const char* Fim = Texto.data() + Texto.size();
    const auto [Parou, Erro] = std::from_chars(Texto.data(), Fim, Valor);
    // "12a" stops at the letter and "2147483648" is out of range; neither is an integer here.
    if (Erro != std::errc() || Parou != Fim) {
        return std::nullopt;
    }
    return Valor;
}

}  // namespace

std::map<std::string, std::string> ParametrosPadrao()
{
    return {
        {"pCopias", "1"},     {"pListarZerados", "0"}, {"pDescricao42", ""}, {"pDescricao43", ""}, {"pDescricao44", ""},
        {"pDescricao45", ""}, {"pDescricao51", ""},    {"pDescricao52", ""}, {"pDescricao53", ""},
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

void ValidarValorParametro(const std::string& Nome, const std::string& Valor)
{
    if (Nome != "pCopias") {
        return;
    }
    const auto Copias = InteiroEscritoSimples(Valor);
    if (!Copias || *Copias < 1 || *Copias > CopiasMaximas) {
        std::string Mensagem = "o número de cópias é um número inteiro de 1 a ";
        Mensagem += std::to_string(CopiasMaximas);
        throw Exception(Mensagem + ", escrito só com algarismos, sem zero à esquerda.");
    }
}

TParametrosRelatorio::TParametrosRelatorio(std::map<std::string, std::string> Valores, TObservador AoDefinir)
    : FValores(std::move(Valores)), FAoDefinir(std::move(AoDefinir))
{
    // Reads the member, since the argument has already been moved from.
    for (const auto& [Nome, Valor] : FValores) {
        ValidarNomeParametro(Nome);
        FItens.emplace(Nome, std::make_unique<TnpqParamItem>());
    }
    // An item already made for a declared pComLote is kept. No text is added for it.
    FItens.try_emplace("pComLote", std::make_unique<TnpqParamItem>());
}

TParametrosRelatorio::~TParametrosRelatorio() = default;

std::string TParametrosRelatorio::GetValues(const std::string& Nome)
{
    const std::string* Valor = FValores.Procurar(Nome);
    return Valor != nullptr ? *Valor : std::string();
}

void TParametrosRelatorio::SetValues(const std::string& Nome, const std::string& Valor)
{
    // Checked first, so a refused name changes nothing and the observer never hears of it. A name
    // first set here gets no item, and ParamUnCheck still answers nullptr for it.
    ValidarNomeParametro(Nome);
    FValores.Definir(Nome, Valor);
    if (FAoDefinir) {
        FAoDefinir(Nome, Valor);
    }
}

TnpqParamItem* TParametrosRelatorio::ParamUnCheck(const std::string& Nome)
{
    const auto Achado = FItens.find(Nome);
    // The list keeps ownership: the pointer is valid only while this object lives.
    return Achado != FItens.end() ? Achado->second.get() : nullptr;
}

std::unique_ptr<TParams> ParametrosParaConsulta(const std::map<std::string, std::string>& Valores)
{
    auto Params = std::make_unique<TParams>();
    for (const auto& [Nome, Valor] : Valores) {
        if (const auto Inteiro = InteiroEscritoSimples(Valor)) {
            Params->CreateParam(ftInteger, Nome, ptInput).AsInteger(*Inteiro);
        } else {
            Params->CreateParam(ftString, Nome, ptInput).AsString(Valor);
        }
    }
    return Params;
}
