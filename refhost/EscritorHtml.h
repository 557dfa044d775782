// The writer of --formato html: one self-contained page with a sheet per printed copy, laid out from the template in
// fixed-width type, styled so that the browser prints one receipt per page; the run's messages, grouped, and, when it
// did not finish, how it stopped, come at the end (or that it selected nothing). The page is closed however the run
// ends.
#pragma once

#include <utility>
#include <vector>

#include "refhost/Escritor.h"
#include "refhost/Modelo.h"

class TEscritorHtml final : public TEscritor {
public:
    TEscritorHtml(const TModelo& Modelo, std::ostream& Saida, std::string Destino);

    void Secao(int Indice, int Linha, const TDataSet& DataSet,
               const std::map<std::string, std::string>& Parametros) override;
    void Parametro(const std::string&, const std::string&) override {}
    void FimPagina() override;
    void Mensagem(int, const std::string&) override {}
    void Progresso(int, int) override {}
    void Concluido(const TResumoImpressao& Resumo) override;
    void Falhou(const std::string& Mensagem, const TResumoImpressao& Resumo) override;
    void Cancelado(const TResumoImpressao& Resumo) override;

private:
    void AbrirPagina();
    void AbrirFolha();
    void FecharFolha();
    void Encerrar(const std::string& Nota, const TResumoImpressao& Resumo);

    const TModelo& FModelo;
    std::ostream& FSaida;
    std::string FDestino;
    bool FPaginaAberta = false;
    bool FFolhaAberta = false;
    int FFolhas = 0;
    bool FEncerrado = false;
};

// The text with &, <, >, " and ' written as character references.
std::string EscaparHtml(const std::string& Texto);
