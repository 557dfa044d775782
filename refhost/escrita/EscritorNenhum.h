// The writer of --formato nenhum: it writes nothing. The caller shows warnings and errors on stderr.
#pragma once

#include "refhost/escrita/Escritor.h"

class TEscritorNenhum final : public TEscritor {
public:
    void Secao(int, int, const TDataSet&, const TValoresParametros&) override {}
    void Parametro(const std::string&, const std::string&) override {}
    void FimPagina() override {}
    void Mensagem(int, const std::string&) override {}
    void Progresso(int, int) override {}

private:
    void Encerrar(const TFimImpressao&) override {}
};
