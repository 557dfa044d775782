#include "recibo/AvisosEventos.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/FuncoesHost.h"
#include "platform/Formatacao.h"

namespace {

// Structure codes compare as whole texts: same length, same characters, case included.
constexpr std::array<std::string_view, 4> GrupoAvosLicMat = {"05.15.01.01", "05.15.07.01", "04.05.01.01",
                                                             "04.05.07.01"};
constexpr std::array<std::string_view, 6> GrupoSlot3 = {"05.12.01.01", "05.12.07.01", "04.01.01.01",
                                                        "04.01.07.01", "04.02.01.01", "04.02.07.01"};
constexpr std::array<std::string_view, 2> GrupoSlot5 = {"05.13.01.01", "05.13.07.01"};

// Compared character by character: every row is checked against all the codes, most differ from each within the
// first characters, and a call of memcmp per listed code cost more than the rest of the row's checks.
bool MesmoCodigo(std::string_view A, std::string_view B)
{
    if (A.size() != B.size()) {
        return false;
    }
    for (std::size_t I = 0; I < A.size(); ++I) {
        if (A[I] != B[I]) {
            return false;
        }
    }
    return true;
}

template <std::size_t N>
bool NoGrupo(const std::array<std::string_view, N>& Grupo, const std::string& Codigo)
{
    return std::any_of(Grupo.begin(), Grupo.end(),
                       [&](std::string_view Listado) { return MesmoCodigo(Listado, Codigo); });
}

bool AcimaDeZero(const Variant& Valor) { return Valor.CompararComNumero(0) > 0; }

// A reference slot keeps the first reference above 0 of its rows; until then each such row overwrites it.
void GuardarReferencia(Variant& Slot, double ReferEvento)
{
    if (!AcimaDeZero(Slot)) {
        Slot = ReferEvento;
    }
}

}  // namespace

std::string TextoAvisoEvento(const TEvento& Evento)
{
    return "O Evento " + IntToStr(Evento.CodigoEvento) + " não é demonstrado na rescisão" +
           (Evento.CampoRescisao == 1 ? " e demonstrativo rescisão" : "") +
           ". Para demonstrar o evento, configure o Campo Rescisão no cadastro de Eventos.";
}

void AvisarEventoSemCampo(TExecucaoRecibo& Execucao, const TEvento& Evento)
{
    const bool TipoDemonstrado = Evento.TipoEvento >= 1 && Evento.TipoEvento <= 3;
    const bool SemCampo = Evento.CampoRescisao == 0 || Evento.CampoRescisao == 1;
    if (TipoDemonstrado && SemCampo) {
        Execucao.Rep.MsgMensagem(tmAviso, TextoAvisoEvento(Evento));
    }
}

void AjustarAvosEReferencia(TExecucaoRecibo& Execucao, const TEvento& Evento)
{
    if (NoGrupo(GrupoAvosLicMat, Evento.CodigoEstrut)) {
        // Asked again only while the contract has no twelfths yet; DATARESC is read only then, so a main query
        // without it works as long as no such row needs it.
        if (!(Execucao.AvosLicMatContrato > 0)) {
            const TDateTime DataRescisao = Execucao.Campos.DATARESC.AsDateTime();
            Execucao.AvosLicMatContrato =
                AvosLicMat(Execucao.Chave.CodigoEmpresa, Execucao.Chave.CodigoFuncContr, DataRescisao);
        }
    } else if (NoGrupo(GrupoSlot3, Evento.CodigoEstrut)) {
        GuardarReferencia(Execucao.Valores[SlotReferenciaEstrutura], Evento.ReferEvento);
    }
}

void AjustarReferenciaCampo32(TExecucaoRecibo& Execucao, const TEvento& Evento)
{
    if (NoGrupo(GrupoSlot5, Evento.CodigoEstrut)) {
        GuardarReferencia(Execucao.Valores[SlotReferenciaCampo32], Evento.ReferEvento);
    }
}
