#include "refhost/leiaute/Modelo.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>

#include "platform/Formatacao.h"
#include "platform/TDateTime.h"
#include "platform/Texto.h"
#include "refhost/arquivos/LeituraArquivo.h"
#include "refhost/leiaute/TextoVisivel.h"

namespace {

constexpr int LarguraMaxima = 1000;

// Tipo is what the file is to the user: the template, or the form that borrows its markers.
std::string Local(const std::string& Nome, int Linha, const std::string& Tipo = "modelo")
{
    return Tipo + " '" + Nome + "', linha " + IntToStr(Linha) + ": ";
}

// A parse failure: collected with the line it belongs to, so every message names the file and the line.
class TLeitor {
public:
    TLeitor(const std::string& Nome, int Linha, std::string Tipo = "modelo")
        : FNome(Nome), FLinha(Linha), FTipo(std::move(Tipo))
    {
    }
    [[noreturn]] void Falhar(const std::string& Motivo) const { throw Exception(Local(FNome, FLinha, FTipo) + Motivo); }

private:
    const std::string& FNome;
    int FLinha;
    std::string FTipo;
};

bool NomeValido(const std::string& Nome)
{
    return !Nome.empty() &&
           std::all_of(Nome.begin(), Nome.end(), [](unsigned char C) { return std::isalnum(C) != 0 || C == '_'; });
}

std::vector<std::string> Dividir(const std::string& Texto, char Separador)
{
    std::vector<std::string> Partes;
    std::string::size_type Inicio = 0;
    for (;;) {
        const auto Fim = Texto.find(Separador, Inicio);
        Partes.push_back(Texto.substr(Inicio, Fim - Inicio));
        if (Fim == std::string::npos) {
            return Partes;
        }
        Inicio = Fim + 1;
    }
}

// The digits after a modifier's first character; empty when there are none, or anything else, or too many.
std::string DigitosDoModificador(const std::string& Modificador)
{
    const std::string Digitos = Modificador.size() > 1 ? Modificador.substr(1) : std::string();
    const bool SoDigitos = !Digitos.empty() && Digitos.size() <= 4 &&
                           std::all_of(Digitos.begin(), Digitos.end(), [](unsigned char C) { return std::isdigit(C); });
    return SoDigitos ? Digitos : std::string();
}

[[noreturn]] void FalharModificadorDesconhecido(const std::string& Modificador, const TLeitor& Leitor)
{
    Leitor.Falhar("modificador desconhecido '" + Modificador + "' (use <N, >N, ^N, .N, data ou valor)");
}

void LerCorte(const std::string& Modificador, TModelo::TPedaco& Pedaco, const TLeitor& Leitor)
{
    const std::string Digitos = DigitosDoModificador(Modificador);
    if (Digitos.empty()) {
        FalharModificadorDesconhecido(Modificador, Leitor);
    }
    const int Corte = std::stoi(Digitos);
    if (Corte < 1 || Corte > LarguraMaxima) {
        Leitor.Falhar("corte " + Digitos + " fora de 1 a " + IntToStr(LarguraMaxima));
    }
    if (Pedaco.Corte != 0) {
        Leitor.Falhar("mais de um corte no marcador de '" + Pedaco.Texto + "'");
    }
    Pedaco.Corte = Corte;
}

void LerModificador(const std::string& Modificador, TModelo::TPedaco& Pedaco, const TLeitor& Leitor)
{
    using TAlinhamento = TModelo::TAlinhamento;
    using TConversao = TModelo::TConversao;
    if (Modificador == "data" || Modificador == "valor") {
        if (Pedaco.Origem != TModelo::TOrigem::Coluna) {
            Leitor.Falhar("o modificador '" + Modificador + "' serve só a colunas ({c:...})");
        }
        if (Pedaco.Conversao != TConversao::Nenhuma) {
            Leitor.Falhar("mais de uma conversão no marcador de '" + Pedaco.Texto + "'");
        }
        Pedaco.Conversao = Modificador == "data" ? TConversao::Data : TConversao::Valor;
        return;
    }
    if (!Modificador.empty() && Modificador[0] == '.') {
        LerCorte(Modificador, Pedaco, Leitor);
        return;
    }
    TAlinhamento Alinhamento = TAlinhamento::Nenhum;
    if (!Modificador.empty()) {
        switch (Modificador[0]) {
        case '<': Alinhamento = TAlinhamento::Esquerda; break;
        case '>': Alinhamento = TAlinhamento::Direita; break;
        case '^': Alinhamento = TAlinhamento::Centro; break;
        default: break;
        }
    }
    const std::string Digitos = DigitosDoModificador(Modificador);
    if (Alinhamento == TAlinhamento::Nenhum || Digitos.empty()) {
        FalharModificadorDesconhecido(Modificador, Leitor);
    }
    const int Largura = std::stoi(Digitos);
    if (Largura < 1 || Largura > LarguraMaxima) {
        Leitor.Falhar("largura " + Digitos + " fora de 1 a " + IntToStr(LarguraMaxima));
    }
    if (Pedaco.Alinhamento != TAlinhamento::Nenhum) {
        Leitor.Falhar("mais de uma largura no marcador de '" + Pedaco.Texto + "'");
    }
    Pedaco.Alinhamento = Alinhamento;
    Pedaco.Largura = Largura;
}

TModelo::TPedaco LerMarcador(const std::string& Conteudo, const TLeitor& Leitor)
{
    const std::vector<std::string> Partes = Dividir(Conteudo, ':');
    TModelo::TPedaco Pedaco;
    if (Partes.size() < 2 || (Partes[0] != "p" && Partes[0] != "c" && Partes[0] != "r")) {
        Leitor.Falhar("marcador '{" + Conteudo + "}' sem origem: use {p:PARAMETRO}, {c:COLUNA} ou {r:via}");
    }
    Pedaco.Origem = Partes[0] == "p"   ? TModelo::TOrigem::Parametro
                    : Partes[0] == "c" ? TModelo::TOrigem::Coluna
                                       : TModelo::TOrigem::Recibo;
    Pedaco.Texto = Partes[1];
    if (!NomeValido(Pedaco.Texto)) {
        Leitor.Falhar("nome inválido '" + Pedaco.Texto + "' no marcador '{" + Conteudo + "}'");
    }
    if (Pedaco.Origem == TModelo::TOrigem::Recibo && Pedaco.Texto != "via" && Pedaco.Texto != "complementar") {
        Leitor.Falhar("marcador '{" + Conteudo + "}' desconhecido: use {r:via} ou {r:complementar}");
    }
    for (std::size_t I = 2; I < Partes.size(); ++I) {
        LerModificador(Partes[I], Pedaco, Leitor);
    }
    return Pedaco;
}

TModelo::TLinhaModelo LerLinhaLiteral(const std::string& Texto, int Numero, const TLeitor& Leitor)
{
    TModelo::TLinhaModelo Linha;
    Linha.Numero = Numero;
    std::string Literal;
    auto FecharLiteral = [&] {
        if (!Literal.empty()) {
            Linha.Pedacos.push_back({TModelo::TOrigem::Texto, std::move(Literal)});
            Literal.clear();
        }
    };
    for (std::size_t I = 0; I < Texto.size(); ++I) {
        const char C = Texto[I];
        const bool Dobrado = I + 1 < Texto.size() && Texto[I + 1] == C;
        if (C == '}') {
            if (!Dobrado) {
                Leitor.Falhar("'}' sem '{' (para escrever '}', use '}}')");
            }
            Literal += '}';
            ++I;
        } else if (C == '{' && Dobrado) {
            Literal += '{';
            ++I;
        } else if (C == '{') {
            const auto Fim = Texto.find_first_of("{}", I + 1);
            if (Fim == std::string::npos || Texto[Fim] != '}') {
                Leitor.Falhar("marcador não fechado: falta '}' depois de '" + Texto.substr(I, 20) + "'");
            }
            FecharLiteral();
            Linha.Pedacos.push_back(LerMarcador(Texto.substr(I + 1, Fim - I - 1), Leitor));
            I = Fim;
        } else {
            Literal += C;
        }
    }
    FecharLiteral();
    return Linha;
}

// The section number of a "[secao N]" line.
int LerDiretiva(const std::string& Texto, const TLeitor& Leitor)
{
    std::string Resto = Texto;
    while (!Resto.empty() && (Resto.back() == ' ' || Resto.back() == '\t')) {
        Resto.pop_back();
    }
    if (Resto.size() < 2 || Resto.back() != ']') {
        Leitor.Falhar("diretiva sem ']': '" + Texto + "'");
    }
    std::istringstream Palavras(Resto.substr(1, Resto.size() - 2));
    std::string Nome;
    std::string Numero;
    std::string Sobra;
    Palavras >> Nome >> Numero >> Sobra;
    if (Nome != "secao" && Nome != "seção") {
        Leitor.Falhar("diretiva desconhecida '" + Resto + "' (a única é [secao N])");
    }
    const bool SoDigitos = !Numero.empty() && Numero.size() <= 3 &&
                           std::all_of(Numero.begin(), Numero.end(), [](unsigned char C) { return std::isdigit(C); });
    if (!SoDigitos || !Sobra.empty()) {
        Leitor.Falhar("diretiva malformada '" + Resto + "' (escreva [secao N])");
    }
    const int Secao = std::stoi(Numero);
    if (Secao < TModelo::PrimeiraSecao || Secao > TModelo::UltimaSecao) {
        Leitor.Falhar("seção " + Numero + " desconhecida: o recibo imprime as seções 8 a 13");
    }
    return Secao;
}

std::string DataDDMMAAAA(TDateTime Data)
{
    const TData Partes = DecodeDate(Data);
    // Built left to right: a false g++ 12 -O3 warning (-Wrestrict) on a literal put before a temporary.
    auto Dois = [](int N) { return std::string(N < 10 ? "0" : "").append(IntToStr(N)); };
    std::string Ano = IntToStr(Partes.Ano);
    Ano.insert(0, Ano.size() < 4 ? 4 - Ano.size() : 0, '0');
    return Dois(Partes.Dia) + "/" + Dois(Partes.Mes) + "/" + Ano;
}

// The column's text as the marker shows it. A text is read in place, in the row; what has to be written out (a
// number's digits, a date, an amount) goes into Convertido, which the view then points to.
std::string_view TextoDaColuna(const TModelo::TPedaco& Pedaco, const TDataSet& DataSet, std::string& Convertido)
{
    const int Indice = DataSet.IndiceCampo(Pedaco.Texto);
    if (Indice < 0) {
        throw Exception("a coluna '" + Pedaco.Texto + "' não existe na consulta principal");
    }
    if (Pedaco.Conversao == TModelo::TConversao::Nenhuma) {
        const Variant* Emprestado = DataSet.ValorCampoEmprestado(Indice);
        if (Emprestado != nullptr && Emprestado->Tipo() == Variant::TTipo::Texto) {
            return Emprestado->ComoTexto();
        }
        Convertido = DataSet.Fields(Indice).AsString();
        return Convertido;
    }
    const TField Campo = DataSet.Fields(Indice);
    const Variant Valor = Campo.Value();
    // A date or amount that is missing shows as a blank, never as 30/12/1899 or 0,00.
    if (Valor.EhNulo() || Valor.EhVazio() || (Valor.Tipo() == Variant::TTipo::Texto && Valor.ComoTexto().empty())) {
        return {};
    }
    Convertido = Pedaco.Conversao == TModelo::TConversao::Data ? DataDDMMAAAA(Campo.AsDateTime())
                                                               : FormatFloat("#,##0.00", Campo.AsFloat());
    return Convertido;
}

// Parameter names are compared without regard to case, as the host's are; an exact match comes first. The text is
// the parameter's own, not a copy.
std::string_view TextoDoParametro(const std::string& Nome, const TValoresParametros& Parametros)
{
    if (const std::string* Exato = Parametros.Procurar(Nome)) {
        return *Exato;
    }
    for (const auto& [Chave, Valor] : Parametros) {
        if (IgualIgnorandoCaixa(Chave, Nome)) {
            return Valor;
        }
    }
    return {};
}

// The bytes of the UTF-8 sequence that starts at Inicio: 2 to 4 for a well-formed one (no overlong forms, no
// surrogates, nothing above U+10FFFF), 1 for a plain ASCII byte or a byte that starts no valid sequence.
std::size_t TamanhoSequencia(std::string_view Texto, std::size_t Inicio)
{
    const auto Byte = [&](std::size_t Posicao) {
        return Posicao < Texto.size() ? static_cast<unsigned char>(Texto[Posicao]) : 0U;
    };
    const unsigned Primeiro = Byte(Inicio);
    unsigned Minimo = 0x80;  // the range the second byte must lie in
    unsigned Maximo = 0xBF;
    std::size_t Tamanho = 1;
    if (Primeiro >= 0xC2 && Primeiro <= 0xDF) {
        Tamanho = 2;
    } else if (Primeiro >= 0xE0 && Primeiro <= 0xEF) {
        Tamanho = 3;
        Minimo = Primeiro == 0xE0 ? 0xA0 : 0x80;
        Maximo = Primeiro == 0xED ? 0x9F : 0xBF;
    } else if (Primeiro >= 0xF0 && Primeiro <= 0xF4) {
        Tamanho = 4;
        Minimo = Primeiro == 0xF0 ? 0x90 : 0x80;
        Maximo = Primeiro == 0xF4 ? 0x8F : 0xBF;
    }
    if (Tamanho == 1 || Byte(Inicio + 1) < Minimo || Byte(Inicio + 1) > Maximo) {
        return 1;
    }
    for (std::size_t I = 2; I < Tamanho; ++I) {
        if ((Byte(Inicio + I) & 0xC0U) != 0x80U) {
            return 1;
        }
    }
    return Tamanho;
}

// A combining diacritical mark (U+0300 to U+036F) belongs to the letter before it: "e" and U+0301 show as one "é".
bool AcentoCombinante(std::string_view Texto, std::size_t Inicio)
{
    if (Inicio + 1 >= Texto.size()) {
        return false;
    }
    const auto Primeiro = static_cast<unsigned char>(Texto[Inicio]);
    const auto Segundo = static_cast<unsigned char>(Texto[Inicio + 1]);
    return (Primeiro == 0xCC && Segundo >= 0x80 && Segundo <= 0xBF) ||
           (Primeiro == 0xCD && Segundo >= 0x80 && Segundo <= 0xAF);
}

// Where the character that starts at Inicio ends: past its sequence and the combining accents that follow it.
std::size_t FimDoCaractere(std::string_view Texto, std::size_t Inicio)
{
    std::size_t Fim = static_cast<unsigned char>(Texto[Inicio]) < 0x80 ? Inicio + 1
                                                                       : Inicio + TamanhoSequencia(Texto, Inicio);
    while (Fim < Texto.size() && AcentoCombinante(Texto, Fim)) {
        Fim += 2;
    }
    return Fim;
}

// What a cut to Largura characters keeps of a wider text: its first Largura - 1 characters, without the blanks they
// end with, for the "…" that follows them. REQUIRES: the text is wider than Largura.
std::string_view InicioDoCorte(std::string_view Texto, std::size_t Largura)
{
    std::size_t Fim = 0;
    for (std::size_t Mantidos = 0; Mantidos + 1 < Largura; ++Mantidos) {
        Fim = FimDoCaractere(Texto, Fim);
    }
    while (Fim > 0 && Texto[Fim - 1] == ' ') {
        --Fim;
    }
    return Texto.substr(0, Fim);
}

// Appends a marker's value, cut to at most Corte characters and then padded with blanks to Largura as the layout
// asks (a longer value is kept whole). The width is counted once, for the cut and the layout both.
void AcrescentarValor(std::string& Texto, std::string_view Valor, const TModelo::TPedaco& Pedaco)
{
    const auto Corte = static_cast<std::size_t>(Pedaco.Corte);
    // A value of no more bytes than the cut has no more characters either.
    const bool PodeCortar = Corte > 0 && Valor.size() > Corte;
    if (!PodeCortar && Pedaco.Alinhamento == TModelo::TAlinhamento::Nenhum) {
        Texto += Valor;
        return;
    }
    std::string_view Mantido = Valor;
    std::string_view Reticencias;
    std::size_t Atual = LarguraUtf8(Valor);
    if (PodeCortar && Atual > Corte) {
        Mantido = InicioDoCorte(Valor, Corte);
        Reticencias = "…";
        Atual = LarguraUtf8(Mantido) + 1;
    }
    const auto Largura = static_cast<std::size_t>(Pedaco.Largura);
    const std::size_t Falta = Atual < Largura ? Largura - Atual : 0;
    std::size_t Antes = 0;
    switch (Pedaco.Alinhamento) {
    case TModelo::TAlinhamento::Direita: Antes = Falta; break;
    case TModelo::TAlinhamento::Centro: Antes = Falta / 2; break;
    case TModelo::TAlinhamento::Esquerda:
    case TModelo::TAlinhamento::Nenhum: break;
    }
    Texto.append(Antes, ' ');
    Texto += Mantido;
    Texto += Reticencias;
    Texto.append(Falta - Antes, ' ');
}

}  // namespace

std::size_t LarguraUtf8(std::string_view Texto)
{
    // Most of what a receipt shows is plain ASCII, a character a byte: the sequences are decoded only past it.
    std::size_t Inicio = 0;
    while (Inicio < Texto.size() && static_cast<unsigned char>(Texto[Inicio]) < 0x80) {
        ++Inicio;
    }
    // The last ASCII byte may carry a combining accent that follows it, so it is decoded too.
    if (Inicio == Texto.size()) {
        return Inicio;
    }
    std::size_t Largura = Inicio > 0 ? Inicio - 1 : 0;
    for (Inicio = Largura; Inicio < Texto.size(); Inicio = FimDoCaractere(Texto, Inicio)) {
        ++Largura;
    }
    return Largura;
}

TModelo TModelo::Carregar(const std::string& Caminho)
{
    std::string Texto;
    try {
        Texto = LerArquivoInteiro(Caminho, TamanhoMaximo);
    } catch (const Exception& Falha) {
        throw Exception("modelo '" + Caminho + "': " + Falha.Message());
    }
    return DeTexto(Texto, Caminho);
}

TModelo TModelo::DeTexto(const std::string& Texto, const std::string& Nome)
{
    // Taken as text, the mark would glue itself to the first line and make it something else.
    if (Texto.rfind("\xEF\xBB\xBF", 0) == 0) {
        throw Exception("modelo '" + Nome +
                        "': o arquivo começa com a marca de ordem de bytes (BOM) do UTF-8; "
                        "salve-o como UTF-8 sem BOM");
    }
    TModelo Modelo(Nome);
    TSecaoModelo* Atual = nullptr;
    std::vector<std::string> Linhas = Dividir(Texto, '\n');
    // A final newline ends the last line; it does not start an empty one.
    if (!Linhas.empty() && Linhas.back().empty()) {
        Linhas.pop_back();
    }
    for (std::size_t I = 0; I < Linhas.size(); ++I) {
        std::string Linha = Linhas[I];
        if (!Linha.empty() && Linha.back() == '\r') {
            Linha.pop_back();
        }
        const int Numero = static_cast<int>(I) + 1;
        const TLeitor Leitor(Modelo.FNome, Numero);
        if (!Linha.empty() && Linha[0] == '#') {
            continue;
        }
        if (!Linha.empty() && Linha[0] == '[') {
            const int Secao = LerDiretiva(Linha, Leitor);
            const auto [Posicao, Nova] = Modelo.FSecoes.try_emplace(Secao, TSecaoModelo{Numero, {}});
            if (!Nova) {
                Leitor.Falhar("seção " + IntToStr(Secao) + " repetida (já aberta na linha " +
                              IntToStr(Posicao->second.Linha) + ")");
            }
            Atual = &Posicao->second;
            continue;
        }
        if (!Linha.empty() && Linha[0] == '\\') {
            Linha.erase(0, 1);
        } else if (Atual == nullptr && Linha.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        if (Atual == nullptr) {
            Leitor.Falhar("texto fora de uma seção (comece o bloco com [secao N])");
        }
        Atual->Linhas.push_back(LerLinhaLiteral(Linha, Numero, Leitor));
    }
    return Modelo;
}

bool TModelo::TemSecao(int Secao) const { return FSecoes.contains(Secao); }

bool TModelo::TLinhaModelo::TemMarcador() const
{
    return std::any_of(Pedacos.begin(), Pedacos.end(),
                       [](const TPedaco& Pedaco) { return Pedaco.Origem != TOrigem::Texto; });
}

TModelo::TLinhaModelo TModelo::LerLinha(const std::string& Texto, const std::string& Nome, int Numero,
                                        const std::string& Tipo)
{
    return LerLinhaLiteral(Texto, Numero, TLeitor(Nome, Numero, Tipo));
}

std::string TModelo::Preencher(const TLinhaModelo& Linha, const TValoresParametros& Parametros, const TDataSet& DataSet,
                               const TVia& Via, const std::string& Nome, const std::string& Tipo, bool Isolar)
{
    std::string Texto;
    PreencherEm(Texto, Linha, Parametros, DataSet, Via, Nome, Tipo, Isolar);
    return Texto;
}

void TModelo::PreencherEm(std::string& Texto, const TLinhaModelo& Linha, const TValoresParametros& Parametros,
                          const TDataSet& DataSet, const TVia& Via, const std::string& Nome, const std::string& Tipo,
                          bool Isolar)
{
    // Parameters and text columns are appended from where they are held; only a value written out here is kept.
    std::string Convertido;
    for (const TPedaco& Pedaco : Linha.Pedacos) {
        if (Pedaco.Origem == TOrigem::Texto) {
            Texto += Pedaco.Texto;
            continue;
        }
        std::string_view Valor;
        if (Pedaco.Origem == TOrigem::Parametro) {
            Valor = TextoDoParametro(Pedaco.Texto, Parametros);
        } else if (Pedaco.Origem == TOrigem::Recibo) {
            Convertido = Pedaco.Texto == "via" ? Via.Texto() : Via.TextoComplementar();
            Valor = Convertido;
        } else {
            try {
                Valor = TextoDaColuna(Pedaco, DataSet, Convertido);
            } catch (const Exception& Falha) {
                // The data set's own message cannot say which line of the template asked.
                throw Exception(Local(Nome, Linha.Numero, Tipo) + Falha.Message());
            }
        }
        const std::size_t Inicio = Texto.size();
        AcrescentarValor(Texto, Valor, Pedaco);
        if (Isolar) {
            IsolarDadoEm(Texto, Inicio);
        }
    }
}

std::vector<TModelo::TReferencia> TModelo::Referencias(TOrigem Origem) const
{
    std::vector<TReferencia> Achadas;
    for (const auto& [Numero, Secao] : FSecoes) {
        for (const TLinhaModelo& Linha : Secao.Linhas) {
            for (const TPedaco& Pedaco : Linha.Pedacos) {
                if (Pedaco.Origem != Origem) {
                    continue;
                }
                const auto Ja = std::find_if(Achadas.begin(), Achadas.end(),
                                             [&](const TReferencia& R) { return R.Nome == Pedaco.Texto; });
                if (Ja == Achadas.end()) {
                    Achadas.push_back({Pedaco.Texto, Linha.Numero});
                } else {
                    Ja->Linha = std::min(Ja->Linha, Linha.Numero);
                }
            }
        }
    }
    // Sections are kept by number, blocks may come in any order in the file.
    std::stable_sort(Achadas.begin(), Achadas.end(),
                     [](const TReferencia& A, const TReferencia& B) { return A.Linha < B.Linha; });
    return Achadas;
}

std::vector<TModelo::TReferencia> TModelo::Colunas() const { return Referencias(TOrigem::Coluna); }

std::vector<TModelo::TReferencia> TModelo::Parametros() const { return Referencias(TOrigem::Parametro); }

const TModelo::TSecaoModelo* TModelo::AcharSecao(int Numero) const
{
    const auto Achada = FSecoes.find(Numero);
    return Achada != FSecoes.end() ? &Achada->second : nullptr;
}

std::vector<std::string> TModelo::Renderizar(int Secao, const TValoresParametros& Parametros, const TDataSet& DataSet,
                                             const TVia& Via) const
{
    std::vector<std::string> Resultado;
    if (const TSecaoModelo* Achada = AcharSecao(Secao)) {
        for (const TLinhaModelo& Linha : Achada->Linhas) {
            Resultado.push_back(Preencher(Linha, Parametros, DataSet, Via, FNome, "modelo"));
        }
    }
    return Resultado;
}

void TModelo::RenderizarEm(std::string& Bloco, int Secao, const TValoresParametros& Parametros, const TDataSet& DataSet,
                           const TVia& Via) const
{
    if (const TSecaoModelo* Achada = AcharSecao(Secao)) {
        const std::string Tipo = "modelo";
        for (const TLinhaModelo& Linha : Achada->Linhas) {
            PreencherEm(Bloco, Linha, Parametros, DataSet, Via, FNome, Tipo);
            Bloco += '\n';
        }
    }
}
