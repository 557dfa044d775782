// The type of a query's parameters from how its SQL uses them (declared in ServicoImpressao.h).
#include <cctype>
#include <string_view>

#include "refhost/servir/ServicoImpressao.h"

namespace {

bool LetraDeNome(char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_'; }

std::string Minusculo(std::string_view Texto)
{
    std::string Resultado(Texto);
    for (char& C : Resultado) {
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    }
    return Resultado;
}

// A column's name, or a parameter's without its leading "p", as what it holds says.
std::optional<TTipoParametro> TipoDoNome(std::string_view Nome)
{
    const std::string M = Minusculo(Nome);
    if (M.find("data") != std::string::npos) {
        return TTipoParametro::Data;
    }
    for (const char* Prefixo : {"codigo", "cod", "dias", "numero", "ano", "mes", "tipo"}) {
        if (M.rfind(Prefixo, 0) == 0) {
            return TTipoParametro::Inteiro;
        }
    }
    return std::nullopt;
}

// Reading the SQL text word by word, backwards or forwards from a place, blanks skipped.
class TLeitorSQL {
public:
    explicit TLeitorSQL(std::string_view Texto) : FTexto(Texto) {}

    // The word ending just before Fim (a name with its table's prefix dropped, an operator, a parameter); sets
    // Inicio to where it starts.
    std::string_view Anterior(std::size_t Fim, std::size_t& Inicio) const
    {
        while (Fim > 0 && std::isspace(static_cast<unsigned char>(FTexto[Fim - 1])) != 0) {
            --Fim;
        }
        Inicio = Fim;
        if (Inicio > 0 && LetraDeNome(FTexto[Inicio - 1])) {
            while (Inicio > 0 && (LetraDeNome(FTexto[Inicio - 1]) || FTexto[Inicio - 1] == ':')) {
                --Inicio;
            }
        } else {
            while (Inicio > 0 && std::string_view("=<>!").find(FTexto[Inicio - 1]) != std::string_view::npos) {
                --Inicio;
            }
        }
        return FTexto.substr(Inicio, Fim - Inicio);
    }

    // The word starting at or after Inicio.
    std::string_view Seguinte(std::size_t Inicio, std::size_t& Fim) const
    {
        while (Inicio < FTexto.size() && std::isspace(static_cast<unsigned char>(FTexto[Inicio])) != 0) {
            ++Inicio;
        }
        if (Inicio < FTexto.size() && FTexto[Inicio] == '.') {
            ++Inicio;
        }
        Fim = Inicio;
        if (Fim < FTexto.size() && LetraDeNome(FTexto[Fim])) {
            while (Fim < FTexto.size() && (LetraDeNome(FTexto[Fim]) || FTexto[Fim] == '.')) {
                ++Fim;
            }
        } else {
            while (Fim < FTexto.size() && std::string_view("=<>!").find(FTexto[Fim]) != std::string_view::npos) {
                ++Fim;
            }
        }
        return FTexto.substr(Inicio, Fim - Inicio);
    }

private:
    std::string_view FTexto;
};

bool Comparacao(std::string_view Palavra)
{
    return Palavra == "=" || Palavra == "<" || Palavra == ">" || Palavra == "<=" || Palavra == ">=" ||
           Palavra == "<>" || Palavra == "!=";
}

// The column compared with the parameter that stands at Inicio .. Fim: "col = :p", "col BETWEEN :a AND :p",
// ":p = col"; empty when none is.
std::string_view ColunaComparada(const TLeitorSQL& Leitor, std::size_t Inicio, std::size_t Fim)
{
    std::size_t Antes = 0;
    std::string_view Palavra = Leitor.Anterior(Inicio, Antes);
    if (Minusculo(Palavra) == "and") {
        std::size_t Limite = 0;
        Leitor.Anterior(Antes, Limite);  // the lower bound
        Palavra = Leitor.Anterior(Limite, Antes);
    }
    if (Comparacao(Palavra) || Minusculo(Palavra) == "between") {
        std::size_t Coluna = 0;
        std::string_view Nome = Leitor.Anterior(Antes, Coluna);
        const std::size_t Ponto = Nome.rfind('.');
        return Ponto == std::string_view::npos ? Nome : Nome.substr(Ponto + 1);
    }
    std::size_t Depois = 0;
    if (Comparacao(Leitor.Seguinte(Fim, Depois))) {
        std::size_t Fim2 = 0;
        std::string_view Nome = Leitor.Seguinte(Depois, Fim2);
        const std::size_t Ponto = Nome.rfind('.');
        return Ponto == std::string_view::npos ? Nome : Nome.substr(Ponto + 1);
    }
    return {};
}

}  // namespace

std::vector<TParametroConsulta> TiposDosParametros(const std::string& TextoSQL,
                                                   const std::vector<std::string>& Parametros)
{
    const std::string Texto = TextoSQL;
    const std::string Minusculas = Minusculo(Texto);
    const TLeitorSQL Leitor(Texto);
    std::vector<TParametroConsulta> Tipos;
    for (const std::string& Nome : Parametros) {
        std::optional<TTipoParametro> Tipo;
        const std::string Procurado = ":" + Minusculo(Nome);
        for (std::size_t Em = Minusculas.find(Procurado); Em != std::string::npos && !Tipo;
             Em = Minusculas.find(Procurado, Em + 1)) {
            const std::size_t Fim = Em + Procurado.size();
            if (Fim < Texto.size() && LetraDeNome(Texto[Fim])) {
                continue;  // a longer name that starts the same
            }
            const std::string_view Coluna = ColunaComparada(Leitor, Em, Fim);
            if (!Coluna.empty()) {
                Tipo = TipoDoNome(Coluna);
            }
        }
        if (!Tipo) {
            const bool ComPrefixo = Nome.size() > 1 && Nome[0] == 'p' &&
                                    std::isupper(static_cast<unsigned char>(Nome[1]));
            Tipo = TipoDoNome(ComPrefixo ? std::string_view(Nome).substr(1) : std::string_view(Nome));
        }
        Tipos.push_back({Nome, Tipo.value_or(TTipoParametro::Texto)});
    }
    return Tipos;
}
