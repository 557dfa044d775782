/*
 * Rewrites or analyses a PostgreSQL text in one pass, token by token. TConversor does the work:
 * its constructor's arguments choose whether literals become parameters, terms are collected or $n
 * is replaced, and Passo sends each token to the method that skips, records or replaces it. Text
 * that is not replaced is copied in stretches. The public functions run a fresh converter, except
 * SemOrdenacaoFinalPostgres, which works on the words TermosDoTexto collected and cuts the text at
 * the position of one of them.
 */
#include "refhost/dados/ParametrosPostgres.h"

#include <algorithm>
#include <cstdint>

#include "platform/TObject.h"
#include "platform/Texto.h"

namespace {

bool IniciaNome(char C)
{
    // Bytes from 0x80 up count as letters, so both bytes of a UTF-8 'ç' stay in the name. Without
    // the cast such a byte would be negative where char is signed.
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_' || static_cast<unsigned char>(C) >= 0x80;
}
bool ContinuaNome(char C) { return IniciaNome(C) || (C >= '0' && C <= '9') || C == '$'; }
bool EhDigito(char C) { return C >= '0' && C <= '9'; }
bool EhOperador(char C) { return C != '\0' && std::string_view("+-*/<>=~!@#%^&|`?").find(C) != std::string_view::npos; }

class TConversor {
public:
    // Termos and Troca may be null; either one also means the text is already converted, so $1 is
    // accepted instead of raising.
    explicit TConversor(std::string_view Texto, bool Literais = false, TTermosPostgres* Termos = nullptr,
                        const std::string* Troca = nullptr)
        : FTexto(Texto), FLiterais(Literais), FTermos(Termos), FTroca(Troca)
    {
    }

    // Whether the text holds what keeps its integer literals from becoming parameters.
    bool Recusado() const { return FRecusado; }
    const std::vector<std::string>& Valores() const { return FValores; }

    // Runs once per object, as the result is moved out. Recusado and Valores are filled along the
    // way, so they are asked for afterwards.
    TTextoPostgres Converter()
    {
        while (FPos < FTexto.size()) {
            Passo();
        }
        FResultado.Texto.append(FTexto, FCopiado);
        return std::move(FResultado);
    }

private:
    // The NUL given past the end is no letter, digit or operator, so looking ahead needs no length
    // check and the loops over names stop there.
    char Em(std::size_t Pos) const { return Pos < FTexto.size() ? FTexto[Pos] : '\0'; }

    // Past a literal quoted with Aspas, doubled to stand for itself; with Barra, a backslash escapes the next one.
    void PularCitado(char Aspas, bool Barra)
    {
        ++FPos;
        while (FPos < FTexto.size()) {
            const char C = FTexto[FPos++];
            if (Barra && C == '\\') {
                ++FPos;
            } else if (C == Aspas) {
                // In 'd''água' the quote after the d is followed by another, so both are passed
                // and the literal goes on. An unclosed one runs to the end of the text.
                if (Em(FPos) != Aspas) {
                    return;
                }
                ++FPos;
            }
        }
    }

    void PularComentarioBloco()
    {
        // Block comments nest in PostgreSQL: with one inside another the level goes 1, 2, 1, 0,
        // and only the last closing mark ends the outer one.
        int Nivel = 0;
        while (FPos < FTexto.size()) {
            if (FTexto[FPos] == '/' && Em(FPos + 1) == '*') {
                ++Nivel;
                FPos += 2;
            } else if (FTexto[FPos] == '*' && Em(FPos + 1) == '/') {
                FPos += 2;
                if (--Nivel == 0) {
                    return;
                }
            } else {
                ++FPos;
            }
        }
    }

    // At '$': a dollar quote ($$ or $tag$) is skipped to its closing tag; $1 is libpq's own numbering.
    void Dolar()
    {
        if ((FTermos != nullptr || FTroca != nullptr) && EhDigito(Em(FPos + 1))) {
            const std::size_t Inicio = FPos;
            while (EhDigito(Em(++FPos))) {
            }
            // With the prefix 'v.c', $2 becomes v.c2: the copy stops before the '$' and the digits
            // are appended after the prefix.
            if (FTroca != nullptr) {
                FResultado.Texto.append(FTexto, FCopiado, Inicio - FCopiado);
                FResultado.Texto += *FTroca;
                FResultado.Texto.append(FTexto, Inicio + 1, FPos - Inicio - 1);
                FCopiado = FPos;
            }
            return;  // a converted text's own parameter
        }
        if (EhDigito(Em(FPos + 1))) {
            std::size_t Fim = FPos + 1;
            while (EhDigito(Em(Fim))) {
                ++Fim;
            }
            throw Exception("O parâmetro '" + std::string(FTexto.substr(FPos, Fim - FPos)) +
                            "' é numerado; nas consultas os parâmetros têm nome (:pNome).");
        }
        std::size_t Fim = FPos + 1;
        if (IniciaNome(Em(Fim))) {
            // ContinuaNome would not do here: it accepts '$' and would run over the end of the
            // tag.
            while (IniciaNome(Em(Fim)) || EhDigito(Em(Fim))) {
                ++Fim;
            }
        }
        if (Em(Fim) != '$') {
            ++FPos;  // not a quote: an operator or part of a name
            return;
        }
        // Marca carries both dollar signs, so a different tag inside the body does not end it.
        // With no closing tag, the rest of the text is taken as the body.
        const std::string_view Marca = FTexto.substr(FPos, Fim + 1 - FPos);
        const std::size_t Fecha = FTexto.find(Marca, Fim + 1);
        FPos = Fecha == std::string_view::npos ? FTexto.size() : Fecha + Marca.size();
    }

    void Literal(std::size_t Inicio)
    {
        const std::string_view Termo = FTexto.substr(Inicio, FPos - Inicio);
        std::string Maiusculas(Termo);
        for (char& C : Maiusculas) {
            C = C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
        }
        if (Maiusculas == "ORDER" || Maiusculas == "GROUP") {
            FRecusado = true;
        }
        const bool SoDigitos = std::all_of(Termo.begin(), Termo.end(), EhDigito);
        // Part of a decimal (1.5) or a name's digits are not integers of their own.
        const bool Vizinho = (Inicio > 0 && (FTexto[Inicio - 1] == '.' || ContinuaNome(FTexto[Inicio - 1]))) ||
                             Em(FPos) == '.';
        // The length is tested before stoll, which throws on a number too long for it. 2147483647
        // becomes a parameter, 2147483648 stays as written.
        if (!SoDigitos || Vizinho || Termo.size() > 10 || std::stoll(std::string(Termo)) > INT32_MAX) {
            return;
        }
        // Equal literals get separate numbers: 'a = 5 AND b = 5' becomes 'a = $1::integer AND b =
        // $2::integer', the same text that 'a = 5 AND b = 6' gives.
        FValores.emplace_back(Termo);
        FResultado.Texto.append(FTexto, FCopiado, Inicio - FCopiado);
        FResultado.Texto += '$' + std::to_string(FValores.size()) + "::integer";
        FCopiado = FPos;
    }

    void Parametro()
    {
        // Named parameters and literals would both be numbered from $1, so a text with both is
        // refused.
        FRecusado = FRecusado || FLiterais;
        std::size_t Fim = FPos + 1;
        while (ContinuaNome(Em(Fim))) {
            ++Fim;
        }
        const std::string_view Nome = FTexto.substr(FPos + 1, Fim - FPos - 1);
        std::size_t Numero = 0;
        // ':pA + :pB + :PA' becomes '$1 + $2 + $1'. Numero is the index in Nomes, one below the
        // number written.
        while (Numero < FResultado.Nomes.size() && !IgualIgnorandoCaixa(FResultado.Nomes[Numero], Nome)) {
            ++Numero;
        }
        if (Numero == FResultado.Nomes.size()) {
            FResultado.Nomes.emplace_back(Nome);
        }
        FResultado.Texto.append(FTexto, FCopiado, FPos - FCopiado);
        FResultado.Texto += '$';
        FResultado.Texto += std::to_string(Numero + 1);
        FPos = FCopiado = Fim;
    }

    // The terms of TermosDoTexto: a quoted name as written, a word in lower case, a parenthesis or ';', an operator.
    void NomeCitado()
    {
        const std::size_t Inicio = FPos;
        PularCitado('"', false);
        if (FTermos == nullptr) {
            return;
        }
        std::string Nome(FTexto.substr(Inicio + 1, FPos - Inicio - 2));
        // Keeps one quote of each doubled pair and searches on after it, so four in a row become
        // two, not one.
        for (std::size_t Dupla = Nome.find("\"\""); Dupla != std::string::npos; Dupla = Nome.find("\"\"", Dupla + 1)) {
            Nome.erase(Dupla, 1);
        }
        FTermos->Nomes.push_back(std::move(Nome));
    }

    void Palavra(std::size_t Inicio)
    {
        std::string Nome(FTexto.substr(Inicio, FPos - Inicio));
        for (char& Letra : Nome) {
            Letra = Letra >= 'A' && Letra <= 'Z' ? static_cast<char>(Letra - 'A' + 'a') : Letra;
        }
        FTermos->Palavras.push_back({Nome, Inicio, FProfundidade});
        FTermos->Nomes.push_back(std::move(Nome));
    }

    void Pontuacao(char C)
    {
        // The depth changes before the entry is made: in '(a)' the '(' and the a get 1 and the ')'
        // gets 0. A ')' without a partner goes below zero.
        FProfundidade += C == '(' ? 1 : C == ')' ? -1 : 0;
        FTermos->Palavras.push_back({std::string(1, C), FPos, FProfundidade});
        ++FPos;
    }

    // As the server's lexer reads one: the longest run of operator characters, up to a comment's start.
    void Operador()
    {
        const std::size_t Inicio = FPos;
        while (EhOperador(Em(FPos)) && !(Em(FPos) == '-' && Em(FPos + 1) == '-') &&
               !(Em(FPos) == '/' && Em(FPos + 1) == '*')) {
            ++FPos;
        }
        FPos = std::max(FPos, Inicio + 1);
        FTermos->Operadores.emplace_back(FTexto.substr(Inicio, FPos - Inicio));
    }

    // The order of the tests matters. Comments come before operators, which share their
    // characters; E'...' comes before words, which would take the E and leave the backslashes
    // unread; '::' comes before ':', or the second colon of '::integer' would start a parameter.
    // Each branch must move FPos forward, or Converter would not end.
    void Passo()
    {
        const char C = FTexto[FPos];
        if (C == '-' && Em(FPos + 1) == '-') {
            const std::size_t Fim = FTexto.find('\n', FPos);
            FPos = Fim == std::string_view::npos ? FTexto.size() : Fim + 1;
        } else if (C == '/' && Em(FPos + 1) == '*') {
            PularComentarioBloco();
        } else if (C == '\'') {
            PularCitado('\'', false);
        } else if (C == '"') {
            NomeCitado();
        } else if ((C == 'e' || C == 'E') && Em(FPos + 1) == '\'' && (FPos == 0 || !ContinuaNome(FTexto[FPos - 1]))) {
            ++FPos;
            PularCitado('\'', true);
        } else if (C == '$') {
            Dolar();
        } else if (C == ':' && Em(FPos + 1) == ':') {
            FPos += 2;  // a cast; the type's name follows
        } else if (C == ':' && IniciaNome(Em(FPos + 1))) {
            Parametro();
        } else if (IniciaNome(C) || EhDigito(C)) {
            // A whole word or number: a '$' inside a name (a$1) and the e of 1e5 are part of it.
            const std::size_t Inicio = FPos;
            while (ContinuaNome(Em(FPos)) || EhDigito(Em(FPos))) {
                ++FPos;
            }
            if (FLiterais) {
                Literal(Inicio);
            }
            if (FTermos != nullptr && !EhDigito(C)) {
                Palavra(Inicio);
            }
        } else if (FTermos != nullptr && (C == '(' || C == ')' || C == ';')) {
            Pontuacao(C);
        } else if (FTermos != nullptr && EhOperador(C)) {
            Operador();
        } else {
            ++FPos;
        }
    }

    std::string_view FTexto;
    bool FLiterais;
    TTermosPostgres* FTermos;
    const std::string* FTroca;  // what stands for "$" in a converted text's parameters, when they are replaced
    int FProfundidade = 0;      // of parentheses
    bool FRecusado = false;
    std::vector<std::string> FValores;
    std::size_t FPos = 0;
    // Everything in FTexto before this is already dealt with in FResultado. A replacement appends
    // the stretch up to itself, then moves this past what it replaced.
    std::size_t FCopiado = 0;
    TTextoPostgres FResultado;
};

}  // namespace

TTextoPostgres ConverterParametros(std::string_view Texto) { return TConversor(Texto).Converter(); }

std::optional<TLiteraisPostgres> ParametrizarInteiros(std::string_view Texto)
{
    TConversor Conversor(Texto, true);
    TTextoPostgres Convertido;
    try {
        Convertido = Conversor.Converter();
    } catch (const Exception&) {
        return std::nullopt;  // a numbered parameter: the text as written says what is wrong
    }
    if (Conversor.Recusado() || Conversor.Valores().empty()) {
        return std::nullopt;
    }
    return TLiteraisPostgres{std::move(Convertido.Texto), Conversor.Valores()};
}

TTermosPostgres TermosDoTexto(std::string_view Texto)
{
    TTermosPostgres Termos;
    TConversor(Texto, false, &Termos).Converter();
    return Termos;
}

std::string TrocarParametrosPostgres(std::string_view Texto, const std::string& Prefixo)
{
    return TConversor(Texto, false, nullptr, &Prefixo).Converter().Texto;
}

std::optional<std::string> SemOrdenacaoFinalPostgres(std::string_view Texto)
{
    // Quoted names are not in Palavras, so a column written "limit" is not taken for the keyword
    // below.
    const std::vector<TPalavraPostgres> Palavras = TermosDoTexto(Texto).Palavras;
    std::size_t Ordem = Palavras.size();
    // The last pair at depth 0 wins; one inside parentheses, as in OVER (ORDER BY x), is deeper
    // and passed over.
    for (std::size_t I = 0; I + 1 < Palavras.size(); ++I) {
        if (Palavras[I].Profundidade == 0 && Palavras[I].Texto == "order" && Palavras[I + 1].Texto == "by") {
            Ordem = I;
        }
    }
    if (Ordem == Palavras.size()) {
        return std::nullopt;
    }
    // What may follow at the top level besides the terms changes which rows there are, or ends the statement.
    for (std::size_t I = Ordem + 2; I < Palavras.size(); ++I) {
        const std::string& Palavra = Palavras[I].Texto;
        const int Profundidade = Palavras[I].Profundidade;
        if ((Profundidade == 0 &&
             (Palavra == "limit" || Palavra == "offset" || Palavra == "fetch" || Palavra == "for" || Palavra == ";")) ||
            Profundidade < 0) {
            return std::nullopt;
        }
    }
    // 'SELECT a FROM t ORDER BY a' is cut at offset 16, so the space before ORDER stays.
    return std::string(Texto.substr(0, Palavras[Ordem].Inicio));
}
