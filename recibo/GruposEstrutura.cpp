#include "recibo/GruposEstrutura.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/FuncoesHost.h"

namespace {

// Structure codes compare as whole texts: same length, same characters, case included.

// The rows that ask for the contract's maternity-leave twelfths (AvosLicMat).
constexpr std::array<std::string_view, 4> GrupoLicencaMaternidade = {"05.15.01.01", "05.15.07.01", "04.05.01.01",
                                                                     "04.05.07.01"};
// The rows whose reference is the twelfths of the 13th salary (field 31's, C3).
constexpr std::array<std::string_view, 6> GrupoAvos13Salario = {"05.12.01.01", "05.12.07.01", "04.01.01.01",
                                                                "04.01.07.01", "04.02.01.01", "04.02.07.01"};
// The field-32 rows whose reference is the twelfths of the indemnified 13th salary (field 32's, C5).
constexpr std::array<std::string_view, 2> GrupoAvos13Indenizado = {"05.13.01.01", "05.13.07.01"};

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

void AjustarAvosPorEstrutura(TExecucaoRecibo& Execucao, const TEvento& Evento)
{
    if (NoGrupo(GrupoLicencaMaternidade, Evento.CodigoEstrut)) {
        // Asked again only while the contract has no twelfths yet; DATARESC is read only then, so a main query
        // without it works as long as no such row needs it.
        if (!(Execucao.AvosLicMatContrato > 0)) {
            const TDateTime DataRescisao = Execucao.Campos.DATARESC.AsDateTime();
            Execucao.AvosLicMatContrato =
                AvosLicMat(Execucao.Chave.CodigoEmpresa, Execucao.Chave.CodigoFuncContr, DataRescisao);
        }
    } else if (NoGrupo(GrupoAvos13Salario, Evento.CodigoEstrut)) {
        GuardarReferencia(Execucao.Valores[SlotAvos13Salario], Evento.ReferEvento);
    }
}

void AjustarAvos13Indenizado(TExecucaoRecibo& Execucao, const TEvento& Evento)
{
    if (NoGrupo(GrupoAvos13Indenizado, Evento.CodigoEstrut)) {
        GuardarReferencia(Execucao.Valores[SlotAvos13Indenizado], Evento.ReferEvento);
    }
}
