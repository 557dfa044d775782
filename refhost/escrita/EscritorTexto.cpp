#include "refhost/escrita/EscritorTexto.h"

#include <utility>

#include "platform/Texto.h"
#include "refhost/leiaute/TextoVisivel.h"

namespace {

// The page is 80 columns wide, messages included: a long one goes on over lines that start two columns in, broken
// between words (a word wider than the line is kept whole, never cut).
constexpr std::size_t ColunasDaPagina = 80;

std::string QuebrarLinha(const std::string& Texto)
{
    std::string Quebrado;
    std::size_t Coluna = 0;
    std::size_t Inicio = 0;
    while (Inicio < Texto.size()) {
        std::size_t Fim = Texto.find(' ', Inicio);
        if (Fim == std::string::npos) {
            Fim = Texto.size();
        }
        const std::string Palavra = Texto.substr(Inicio, Fim - Inicio);
        const std::size_t Largura = LarguraUtf8(Palavra);
        if (Coluna > 0 && Coluna + 1 + Largura > ColunasDaPagina) {
            Quebrado += "\n  ";
            Coluna = 2;
        } else if (Coluna > 0) {
            Quebrado += ' ';
            ++Coluna;
        }
        Quebrado += Palavra;
        Coluna += Largura;
        Inicio = Fim + 1;
    }
    return Quebrado;
}

}  // namespace

TEscritorTexto::TEscritorTexto(const TModelo& Modelo, std::ostream& Saida, std::string Destino, bool Terminal)
    : FModelo(Modelo), FSaida(Saida), FDestino(std::move(Destino)), FTerminal(Terminal)
{
}

void TEscritorTexto::QuebrarPaginaPendente()
{
    if (FQuebraPendente) {
        FSaida << '\f';
        FQuebraPendente = false;
    }
}

void TEscritorTexto::Secao(int Indice, int, const TDataSet& DataSet, const TValoresParametros& Parametros)
{
    // Laid out in full before anything is written, so a failing marker leaves no half section behind.
    FBloco.clear();
    FModelo.RenderizarEm(FBloco, Indice, Parametros, DataSet, FVias.Secao(DataSet));
    if (FTerminal) {
        FBloco = EscaparControles(FBloco);
    }
    QuebrarPaginaPendente();
    FEscreveu = true;
    FSaida.write(FBloco.data(), static_cast<std::streamsize>(FBloco.size()));
}

// A copy reaches the output whole, as the other formats' pages do: one write for the copy instead of one for each
// section, and a failure or a cancellation still writes what was laid out before saying how the run ended.
void TEscritorTexto::FimPagina()
{
    FVias.FimPagina();
    FQuebraPendente = true;
    Descarregar(FSaida, FDestino);
}

void TEscritorTexto::Encerrar(const TFimImpressao& Fim)
{
    const std::vector<std::string> Mensagens = Fim.Resumo.LinhasMensagens();
    std::vector<std::string> Blocos;
    if (Fim.Resumo.SemRecibos()) {
        Blocos.push_back(*Fim.Resumo.SemRecibos() + "\n");
    }
    if (!Mensagens.empty()) {
        // The heading underlined with as many dashes as it has characters.
        std::string Bloco =
            std::string(TituloMensagens) + "\n" + std::string(ContarCaracteresUtf8(TituloMensagens), '-') + "\n";
        for (const std::string& Linha : Mensagens) {
            Bloco += QuebrarLinha(Linha) + '\n';
        }
        Blocos.push_back(std::move(Bloco));
    }
    // Set off by stars, so that it stands out of the receipts' own lines.
    if (const std::string Nota = Fim.Nota(); !Nota.empty()) {
        Blocos.push_back("*** " + Nota + " ***\n");
    }
    if (Blocos.empty()) {
        return;
    }
    // The closing notes get a page of their own after a finished copy, and follow an unfinished one directly.
    if (FQuebraPendente) {
        QuebrarPaginaPendente();
    } else if (FEscreveu) {
        FSaida << '\n';
    }
    for (std::size_t I = 0; I < Blocos.size(); ++I) {
        FSaida << (I == 0 ? "" : "\n") << Blocos[I];
    }
    Descarregar(FSaida, FDestino);
}
