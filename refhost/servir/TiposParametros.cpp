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

    // The word ending just before Posicao (a name without its table's prefix, an operator, a parameter); sets
    // Comeco to where it starts.
    std::string_view Anterior(std::size_t Posicao, std::size_t& Comeco) const
    {
        std::size_t Fim = Posicao;
        while (Fim > 0 && std::isspace(static_cast<unsigned char>(FTexto[Fim - 1])) != 0) {
            --Fim;
        }
        std::size_t Inicio = Fim;
        if (Inicio > 0 && LetraDeNome(FTexto[Inicio - 1])) {
            while (Inicio > 0 && (LetraDeNome(FTexto[Inicio - 1]) || FTexto[Inicio - 1] == ':')) {
                --Inicio;
            }
        } else {
            while (Inicio > 0 && std::string_view("=<>!").find(FTexto[Inicio - 1]) != std::string_view::npos) {
                --Inicio;
            }
        }
        Comeco = Inicio;
        return FTexto.substr(Inicio, Fim - Inicio);
    }

    // The word starting at or after Desde; sets Termino to where it ends.
    std::string_view Seguinte(std::size_t Desde, std::size_t& Termino) const
    {
        std::size_t Inicio = Desde;
        while (Inicio < FTexto.size() && std::isspace(static_cast<unsigned char>(FTexto[Inicio])) != 0) {
            ++Inicio;
        }
        std::size_t Fim = Inicio;
        if (Fim < FTexto.size() && LetraDeNome(FTexto[Fim])) {
            while (Fim < FTexto.size() && (LetraDeNome(FTexto[Fim]) || FTexto[Fim] == '.')) {
                ++Fim;
            }
        } else {
            while (Fim < FTexto.size() && std::string_view("=<>!").find(FTexto[Fim]) != std::string_view::npos) {
                ++Fim;
            }
        }
        Termino = Fim;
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

std::string_view SemTabela(std::string_view Nome)
{
    const std::size_t Ponto = Nome.rfind('.');
    return Ponto == std::string_view::npos ? Nome : Nome.substr(Ponto + 1);
}

// The column compared with the parameter that stands at Inicio .. Fim: "col = :p", "col BETWEEN :a AND :p",
// ":p = col"; empty when none is.
std::string_view ColunaComparada(const TLeitorSQL& Leitor, std::size_t Inicio, std::size_t Fim)
{
    std::size_t ComecoPalavra = 0;
    std::string_view Palavra = Leitor.Anterior(Inicio, ComecoPalavra);
    if (Minusculo(Palavra) == "and") {
        std::size_t ComecoLimite = 0;
        Leitor.Anterior(ComecoPalavra, ComecoLimite);  // the lower bound
        Palavra = Leitor.Anterior(ComecoLimite, ComecoPalavra);
    }
    if (Comparacao(Palavra) || Minusculo(Palavra) == "between") {
        std::size_t ComecoColuna = 0;
        return Leitor.Anterior(ComecoPalavra, ComecoColuna);
    }
    std::size_t FimOperador = 0;
    if (Comparacao(Leitor.Seguinte(Fim, FimOperador))) {
        std::size_t FimColuna = 0;
        return SemTabela(Leitor.Seguinte(FimOperador, FimColuna));
    }
    return {};
}

}  // namespace

std::vector<TParametroConsulta> TiposDosParametros(const std::string& TextoSQL,
                                                   const std::vector<std::string>& Parametros)
{
    const std::string& Texto = TextoSQL;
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
                                    std::isupper(static_cast<unsigned char>(Nome[1])) != 0;
            Tipo = TipoDoNome(ComPrefixo ? std::string_view(Nome).substr(1) : std::string_view(Nome));
        }
        Tipos.push_back({Nome, Tipo.value_or(TTipoParametro::Texto)});
    }
    return Tipos;
}
