#include "refhost/dados/TextoSQL.h"

#include <limits>

#include "platform/Texto.h"

namespace {

enum class TTipoTermo { Branco, Texto, Nome, Palavra, Inteiro, OutroNumero, Parametro, Simbolo };

struct TTermo {
    TTipoTermo Tipo;
    std::size_t Inicio;
    std::size_t Tamanho;
};

bool EhDigito(char C) { return C >= '0' && C <= '9'; }
bool EhHexa(char C) { return EhDigito(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }
// Bytes of UTF-8 sequences count as letters, as they do for SQLite.
bool IniciaNome(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_' || static_cast<unsigned char>(C) >= 0x80;
}
bool ContinuaNome(char C) { return IniciaNome(C) || EhDigito(C) || C == '$'; }

// Splits Texto into terms, in SQLite's way as far as the rewrites need it.
class TLeitorSQL {
public:
    explicit TLeitorSQL(std::string_view Texto) : FTexto(Texto) {}

    std::optional<TTermo> Proximo()
    {
        if (FPos >= FTexto.size()) {
            return std::nullopt;
        }
        const std::size_t Inicio = FPos;
        const TTipoTermo Tipo = Ler();
        return TTermo{Tipo, Inicio, FPos - Inicio};
    }

private:
    char Em(std::size_t I) const { return I < FTexto.size() ? FTexto[I] : '\0'; }

    // Up to the closing quote; a doubled one stands for itself. An unclosed one runs to the end.
    void PularCitado(char Fecho)
    {
        ++FPos;
        while (FPos < FTexto.size()) {
            if (FTexto[FPos++] == Fecho) {
                if (Fecho == ']' || Em(FPos) != Fecho) {
                    return;
                }
                ++FPos;
            }
        }
    }

    TTipoTermo LerNumero()
    {
        if (Em(FPos) == '0' && (Em(FPos + 1) == 'x' || Em(FPos + 1) == 'X') && EhHexa(Em(FPos + 2))) {
            FPos += 2;
            while (EhHexa(Em(FPos))) {
                ++FPos;
            }
            return TTipoTermo::OutroNumero;
        }
        bool Inteiro = true;
        while (EhDigito(Em(FPos))) {
            ++FPos;
        }
        if (Em(FPos) == '.') {
            Inteiro = false;
            ++FPos;
            while (EhDigito(Em(FPos))) {
                ++FPos;
            }
        }
        if ((Em(FPos) == 'e' || Em(FPos) == 'E') &&
            (EhDigito(Em(FPos + 1)) || ((Em(FPos + 1) == '+' || Em(FPos + 1) == '-') && EhDigito(Em(FPos + 2))))) {
            Inteiro = false;
            FPos += 2;
            while (EhDigito(Em(FPos))) {
                ++FPos;
            }
        }
        // A number run into a name ("12abc") is an error for SQLite; it stays as written.
        while (ContinuaNome(Em(FPos))) {
            Inteiro = false;
            ++FPos;
        }
        return Inteiro ? TTipoTermo::Inteiro : TTipoTermo::OutroNumero;
    }

    // A named parameter, with the suffixes SQLite reads as part of its name: "::" and a "(...)" that runs to the
    // first ')' or blank, quotes and parentheses inside it included ("$a(')" is one parameter).
    void LerVariavel()
    {
        ++FPos;
        bool TemNome = false;
        while (FPos < FTexto.size()) {
            const char C = FTexto[FPos];
            if (ContinuaNome(C)) {
                TemNome = true;
                ++FPos;
            } else if (C == '(' && TemNome) {
                do {
                    ++FPos;
                } while (FPos < FTexto.size() && !CaractereBranco(FTexto[FPos]) && FTexto[FPos] != ')');
                if (Em(FPos) == ')') {
                    ++FPos;
                }
                return;
            } else if (C == ':' && Em(FPos + 1) == ':') {
                FPos += 2;
            } else {
                return;
            }
        }
    }

    TTipoTermo Ler()
    {
        const char C = FTexto[FPos];
        if (CaractereBranco(C)) {
            ++FPos;
            return TTipoTermo::Branco;
        }
        if (C == '-' && Em(FPos + 1) == '-') {
            while (FPos < FTexto.size() && FTexto[FPos] != '\n') {
                ++FPos;
            }
            return TTipoTermo::Branco;
        }
        if (C == '/' && Em(FPos + 1) == '*') {
            const std::size_t Fim = FTexto.find("*/", FPos + 2);
            FPos = Fim == std::string_view::npos ? FTexto.size() : Fim + 2;
            return TTipoTermo::Branco;
        }
        if (C == '\'') {
            PularCitado('\'');
            return TTipoTermo::Texto;
        }
        if (C == '"' || C == '`' || C == '[') {
            PularCitado(C == '[' ? ']' : C);
            return TTipoTermo::Nome;
        }
        if (EhDigito(C) || (C == '.' && EhDigito(Em(FPos + 1)))) {
            return LerNumero();
        }
        if (IniciaNome(C)) {
            while (ContinuaNome(Em(FPos))) {
                ++FPos;
            }
            return TTipoTermo::Palavra;
        }
        if (C == '?') {
            ++FPos;
            while (EhDigito(Em(FPos))) {
                ++FPos;
            }
            return TTipoTermo::Parametro;
        }
        if (C == ':' || C == '@' || C == '$' || C == '#') {
            LerVariavel();
            return TTipoTermo::Parametro;
        }
        ++FPos;
        return TTipoTermo::Simbolo;
    }

    std::string_view FTexto;
    std::size_t FPos = 0;
};

bool MesmaPalavra(std::string_view Texto, const TTermo& Termo, std::string_view Palavra)
{
    return Termo.Tipo == TTipoTermo::Palavra && IgualIgnorandoCaixa(Texto.substr(Termo.Inicio, Termo.Tamanho), Palavra);
}

std::optional<std::int64_t> ValorInteiro(std::string_view Digitos)
{
    constexpr auto Maximo = std::numeric_limits<std::int64_t>::max();
    std::int64_t Valor = 0;
    for (const char C : Digitos) {
        const int Digito = C - '0';
        if (Valor > (Maximo - Digito) / 10) {
            return std::nullopt;  // SQLite reads it as a real: it stays as written
        }
        Valor = Valor * 10 + Digito;
    }
    return Valor;
}

// The text of the statement alone, without the ';' and blanks that may end it, so that it can stand inside
// parentheses.
std::string SemTerminador(std::string_view Texto)
{
    while (!Texto.empty() && (Texto.back() == ';' || CaractereBranco(Texto.back()))) {
        Texto.remove_suffix(1);
    }
    return std::string(Texto);
}

std::string Contagem(std::string_view Texto) { return "SELECT count(*) FROM (\n" + SemTerminador(Texto) + "\n)"; }

}  // namespace

std::vector<std::string> TextosContagemSQLite(std::string_view Texto)
{
    std::vector<std::string> Textos;
    if (const auto SemOrdem = SemOrdenacaoFinal(Texto)) {
        Textos.push_back(Contagem(*SemOrdem));
    }
    Textos.push_back(Contagem(Texto));
    return Textos;
}

std::optional<std::string> SemOrdenacaoFinal(std::string_view Texto)
{
    TLeitorSQL Leitor(Texto);
    int Nivel = 0;
    std::optional<std::size_t> Ordem;  // where the last top-level ORDER starts
    bool EsperaBy = false;
    std::size_t InicioOrder = 0;
    while (const auto Termo = Leitor.Proximo()) {
        if (Termo->Tipo == TTipoTermo::Branco) {
            continue;
        }
        const bool AntesEsperavaBy = EsperaBy;
        EsperaBy = false;
        if (Termo->Tipo == TTipoTermo::Simbolo) {
            const char C = Texto[Termo->Inicio];
            Nivel += C == '(' ? 1 : C == ')' ? -1 : 0;
            continue;
        }
        if (Nivel != 0) {
            continue;
        }
        if (AntesEsperavaBy && MesmaPalavra(Texto, *Termo, "BY")) {
            Ordem = InicioOrder;
        } else if (MesmaPalavra(Texto, *Termo, "ORDER")) {
            EsperaBy = true;
            InicioOrder = Termo->Inicio;
        } else if (Ordem && MesmaPalavra(Texto, *Termo, "LIMIT")) {
            return std::nullopt;  // which rows the limit keeps depends on the order
        }
    }
    if (!Ordem) {
        return std::nullopt;
    }
    return std::string(Texto.substr(0, *Ordem));
}

std::optional<TLiteraisParametrizados> ParametrizarLiterais(std::string_view Texto)
{
    TLiteraisParametrizados Resultado;
    TLeitorSQL Leitor(Texto);
    std::size_t Copiado = 0;
    while (const auto Termo = Leitor.Proximo()) {
        if (Termo->Tipo == TTipoTermo::Parametro || MesmaPalavra(Texto, *Termo, "ORDER") ||
            MesmaPalavra(Texto, *Termo, "GROUP")) {
            return std::nullopt;
        }
        if (Termo->Tipo != TTipoTermo::Inteiro) {
            continue;
        }
        const auto Valor = ValorInteiro(Texto.substr(Termo->Inicio, Termo->Tamanho));
        if (!Valor) {
            continue;
        }
        Resultado.Valores.push_back(*Valor);
        Resultado.Texto.append(Texto, Copiado, Termo->Inicio - Copiado);
        // A bare "?" takes the next number, as "?N" would here; SQLite looks each "?N" up in a list of the text's
        // parameters as it compiles it, which made a text with tens of thousands of numbers take seconds.
        Resultado.Texto += '?';
        Copiado = Termo->Inicio + Termo->Tamanho;
    }
    if (Resultado.Valores.empty()) {
        return std::nullopt;
    }
    Resultado.Texto.append(Texto, Copiado);
    return Resultado;
}

bool SoBrancosEComentarios(std::string_view Texto)
{
    TLeitorSQL Leitor(Texto);
    while (const auto Termo = Leitor.Proximo()) {
        if (Termo->Tipo != TTipoTermo::Branco) {
            return false;
        }
    }
    return true;
}
