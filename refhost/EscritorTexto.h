// The writer of --formato texto: the receipts as fixed-width text laid out from the template, a form feed between
// copies, and at the end the run's messages and, when it did not finish, how it stopped.
#pragma once

#include <utility>
#include <vector>

#include "refhost/Escritor.h"
#include "refhost/Modelo.h"
#include "refhost/Vias.h"

class TEscritorTexto final : public TEscritor {
public:
    TEscritorTexto(const TModelo& Modelo, std::ostream& Saida, std::string Destino);

    void Secao(int Indice, int Linha, const TDataSet& DataSet,
               const std::map<std::string, std::string>& Parametros) override;
    void Parametro(const std::string&, const std::string&) override {}
    void FimPagina() override;
    void Mensagem(int Tipo, const std::string& Texto) override;
    void Progresso(int, int) override {}
    void Concluido() override;
    void Falhou(const std::string& Mensagem) override;
    void Cancelado() override;

private:
    void Encerrar(const std::string& Nota);
    void QuebrarPaginaPendente();

    const TModelo& FModelo;
    std::ostream& FSaida;
    std::string FDestino;
    // The form feed of a copy that ended is written only when something follows, so the output does not end
    // with an empty page.
    bool FQuebraPendente = false;
    bool FEscreveu = false;
    bool FEncerrado = false;
    std::vector<std::pair<int, std::string>> FMensagens;
    TContagemVias FVias;
};
