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
const std::string& NomeCampo(int Slot)
{
    static const std::array<std::string, QuantidadeCampos> Nomes = [] {
        std::array<std::string, QuantidadeCampos> Textos;
        for (int Indice = 0; Indice < QuantidadeCampos; ++Indice) {
            Textos[static_cast<std::size_t>(Indice)] = "C" + IntToStr(Indice);
        }
        return Textos;
    }();
    return Nomes[static_cast<std::size_t>(Slot)];
}

}  // namespace

void ProduzirCampos(TExecucaoRecibo& Execucao)
{
    using enum TClasseSlot;
    // Zero amounts show "0,00" only when pListarZerados is exactly "0"; any other text gives a single blank.
    const bool ListarZerados = Execucao.Parametros().GetValues("pListarZerados") == "0";
    const std::string Zero = ListarZerados ? "0,00" : " ";

    // Every parameter first gets a text of the current contract, so none keeps the previous contract's.
    for (int Slot = 0; Slot < QuantidadeCampos; ++Slot) {
        const TClasseSlot Classe = ClassesSlot[static_cast<std::size_t>(Slot)];
        if (!ListarZerados || Classe == Valor || Classe == SoZero) {
            Execucao.Parametros().SetValues(NomeCampo(Slot), Zero);
        }
    }

    for (int Slot = 0; Slot < QuantidadeCampos; ++Slot) {
        const Variant& Conteudo = Execucao.Valores[static_cast<std::size_t>(Slot)];
        switch (ClassesSlot[static_cast<std::size_t>(Slot)]) {
            case Valor:
                if (Conteudo.CompararComNumero(0) != 0) {
                    Execucao.Parametros().SetValues(NomeCampo(Slot), nFormatStr(Execucao.MascaraValor, Conteudo));
                }
                break;
            case Simples:
                Execucao.Parametros().SetValues(NomeCampo(Slot), Conteudo.TextoSimples());
                break;
            case Horas:
                Execucao.Parametros().SetValues(NomeCampo(Slot), nFormatStr(MascaraHoras(), Conteudo));
                break;
            case Avos:
                Execucao.Parametros().SetValues(NomeCampo(Slot),
                                                (Conteudo + Execucao.AvosLicMatContrato).TextoSimples());
                break;
            case SoZero:
                break;
        }
    }
}
