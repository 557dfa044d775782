/*
 * Writes the sections to the stream as they arrive, but holds back messages and page breaks until
 * it is known what follows them. Concluido, Falhou and Cancelado all end in Encerrar, which prints
 * the held messages and the closing note.
 */
#include "refhost/EscritorTexto.h"

#include <utility>

// The model and the stream are kept by reference and must outlive the writer.
TEscritorTexto::TEscritorTexto(const TModelo& Modelo, std::ostream& Saida, std::string Destino)
    : FModelo(Modelo), FSaida(Saida), FDestino(std::move(Destino))
{
}

void TEscritorTexto::QuebrarPaginaPendente()
{
    if (FQuebraPendente) {
        FSaida << '\f';
        FQuebraPendente = false;
    }
}

void TEscritorTexto::Secao(int Indice, int, const TDataSet& DataSet,
                           const std::map<std::string, std::string>& Parametros)
{
    // Laid out in full before anything is written, so a failing marker leaves no half section behind.
    const std::vector<std::string> Linhas = FModelo.Renderizar(Indice, Parametros, DataSet, FVias.Secao(DataSet));
    QuebrarPaginaPendente();
    FEscreveu = true;
    for (const std::string& Linha : Linhas) {
        FSaida << Linha << '\n';
    }
    Descarregar(FSaida, FDestino);
}

// The feed is only marked here, so two calls with no section between them still give one.
void TEscritorTexto::FimPagina()
{
    FVias.FimPagina();
    FQuebraPendente = true;
}

void TEscritorTexto::Mensagem(int Tipo, const std::string& Texto) { FMensagens.emplace_back(Tipo, Texto); }

void TEscritorTexto::Concluido() { Encerrar({}); }

void TEscritorTexto::Falhou(const std::string& Mensagem) { Encerrar("*** A impressão falhou: " + Mensagem + " ***"); }

void TEscritorTexto::Cancelado() { Encerrar("*** A impressão foi cancelada pelo usuário. ***"); }

void TEscritorTexto::Encerrar(const std::string& Nota)
{
    // Only the first closing counts; a later one would print the messages again.
    if (FEncerrado) {
        return;
    }
    FEncerrado = true;
    // Returning before the pending feed is written is what keeps a plain run from ending in an
    // empty page.
    if (FMensagens.empty() && Nota.empty()) {
        return;
    }
    // The closing notes get a page of their own after a finished copy, and follow an unfinished one directly.
    if (FQuebraPendente) {
        QuebrarPaginaPendente();
    } else if (FEscreveu) {
        // A blank line sets the notes apart from the last section; with no section written they
        // start on the first line.
        FSaida << '\n';
    }
    if (!FMensagens.empty()) {
        FSaida << "Mensagens da impressão\n"
               << "----------------------\n";
        for (const auto& [Tipo, Texto] : FMensagens) {
            FSaida << NomeTipoMensagem(Tipo) << ": " << Texto << '\n';
        }
    }
    if (!Nota.empty()) {
        if (!FMensagens.empty()) {
            FSaida << '\n';
        }
        FSaida << Nota << '\n';
    }
    Descarregar(FSaida, FDestino);
}
