// Preparing a print run of the command line: everything that can refuse it (the options, the database, the main
// query, the template, the form description, the module, the output, the PDFs' archival form and signature) is
// checked before the first byte is written, and every problem that can be known is told at once.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/TDataSet.h"
#include "refhost/LinhaComando.h"
#include "refhost/Modulo.h"
#include "refhost/VerificacaoPrevia.h"
#include "refhost/arquivos/SaidaSegura.h"
#include "refhost/dados/Banco.h"
#include "refhost/escrita/EscritorPasta.h"
#include "refhost/leiaute/Formulario.h"
#include "refhost/leiaute/Modelo.h"

// A print request ready to print: every input loaded and checked, the main query open. The pointers it owns are
// never null; only Arquivo and ProcessarPdf may be absent, and then say so.
struct TImpressaoPreparada {
    TOpcoes Opcoes;
    std::map<std::string, std::string> Parametros;  // the report parameters the run starts with
    std::unique_ptr<TBanco> Banco;
    TDescricaoConsulta Principal;
    std::unique_ptr<TDataSet> Dados;  // the main query, open on one snapshot and counted
    TModelo Modelo;
    TFormulario Formulario;
    std::unique_ptr<TModulo> Modulo;
    // What the database's role may do beyond reading, for the user before the first receipt.
    std::vector<std::string> AvisosDeAcesso;
    // The output file --saida names, written beside its name; nullptr: standard output or a folder.
    std::unique_ptr<TSaidaArquivo> Arquivo;
    // What each PDF goes through once written (--pdfa, --assinar); nullptr: PDFs stay as written.
    TEscritorPasta::TProcessar ProcessarPdf;
};

// Why a run was refused before anything was written, every problem found in one text.
struct TRecusa {
    std::string Mensagem;
    bool ComUso = false;  // the problems include the command line's: the user is shown where the options are told
};

// The command line's problems, the first of a refusal.
TProblemas ProblemasDaLinha(const TLinhaComando& Comando);

// Sets the number format the options ask for, checks everything and gives the prepared request, or the refusal.
std::variant<TImpressaoPreparada, TRecusa> PrepararImpressao(const TLinhaComando& Comando);
