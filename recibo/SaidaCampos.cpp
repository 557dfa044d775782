#include "recibo/SaidaCampos.h"

#include <array>

#include "host/FuncoesHost.h"
#include "platform/Formatacao.h"

namespace {

// The texts below are built on first use rather than at load, where a failure could not be caught.
const std::string& MascaraHoras()
{
    static const std::string Mascara = "THM;AL;ER;MP(HHH:NN)";
    return Mascara;
}

// C0 .. C41, built once: every copy sets each of them once or twice.
const std::string& NomeCampo(int Indice)
{
    static const std::array<std::string, QuantidadeCampos> Nomes = [] {
        std::array<std::string, QuantidadeCampos> Textos;
        for (int Numero = 0; Numero < QuantidadeCampos; ++Numero) {
            // Appended to the letter, not the letter put before the number: g++ 12 at -O3 warns falsely
            // (-Wrestrict) on a short literal inserted at the front of a temporary string.
            std::string Nome(1, 'C');
            Nome += IntToStr(Numero);
            Textos[static_cast<std::size_t>(Numero)] = std::move(Nome);
        }
        return Textos;
    }();
    return Nomes[static_cast<std::size_t>(Indice)];
}

}  // namespace

void ProduzirCampos(TExecucaoRecibo& Execucao)
{
    using enum TClasseSlot;
    // Zero amounts show "0,00" only when pListarZerados is exactly "0"; any other text gives a single blank.
    const bool ListarZerados = Execucao.Parametros().GetValues("pListarZerados") == "0";
    const std::string Zero = ListarZerados ? "0,00" : " ";

    // Every parameter first gets a text of the current contract, so none keeps the previous contract's.
    for (int Indice = 0; Indice < QuantidadeCampos; ++Indice) {
        const TClasseSlot Classe = Slot(Indice).Impressao;
        if (!ListarZerados || Classe == Valor || Classe == SoZero) {
            Execucao.Parametros().SetValues(NomeCampo(Indice), Zero);
        }
    }

    for (int Indice = 0; Indice < QuantidadeCampos; ++Indice) {
        const Variant& Conteudo = Execucao.Valores[static_cast<std::size_t>(Indice)];
        switch (Slot(Indice).Impressao) {
        case Valor:
            if (Conteudo.CompararComNumero(0) != 0) {
                Execucao.Parametros().SetValues(NomeCampo(Indice), nFormatStr(Execucao.MascaraValor, Conteudo));
            }
            break;
        case Simples: Execucao.Parametros().SetValues(NomeCampo(Indice), Conteudo.TextoSimples()); break;
        case Horas: Execucao.Parametros().SetValues(NomeCampo(Indice), nFormatStr(MascaraHoras(), Conteudo)); break;
        case Avos:
            Execucao.Parametros().SetValues(NomeCampo(Indice), (Conteudo + Execucao.AvosLicMatContrato).TextoSimples());
            break;
        case SoZero:
        case NaoImpresso: break;
        }
    }
}
