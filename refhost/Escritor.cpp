#include "refhost/Escritor.h"

#include "host/Relatorio.h"
#include "refhost/EscritorHtml.h"
#include "refhost/EscritorJsonl.h"
#include "refhost/EscritorNenhum.h"
#include "refhost/EscritorTexto.h"

TEscritor::~TEscritor() = default;

std::string NomeTipoMensagem(int Tipo)
{
    switch (Tipo) {
    case tmInformacao: return "informação";
    case tmAviso: return "aviso";
    case tmErro: return "erro";
    default: return "mensagem";
    }
}

std::unique_ptr<TEscritor> CriarEscritor(const std::string& Formato, const TModelo& Modelo, std::ostream& Saida)
{
    if (Formato == "texto") {
        return std::make_unique<TEscritorTexto>(Modelo, Saida);
    }
    if (Formato == "html") {
        return std::make_unique<TEscritorHtml>(Modelo, Saida);
    }
    if (Formato == "jsonl") {
        return std::make_unique<TEscritorJsonl>(Saida);
    }
    if (Formato == "nenhum") {
        return std::make_unique<TEscritorNenhum>();
    }
    return nullptr;
}
