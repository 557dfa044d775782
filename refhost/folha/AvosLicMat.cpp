#include "refhost/folha/AvosLicMat.h"

#include <algorithm>
#include <cmath>

#include "platform/TObject.h"

namespace {

constexpr int MesesContados = 12;
constexpr int DiasParaUmAvo = 15;

long Dia(TDateTime Data) { return static_cast<long>(std::floor(Data)); }

struct TDias {
    long Primeiro = 0;
    long Ultimo = 0;
};

// The leaves as days, joined where they overlap or touch and in order, so that a day within several counts once
// and a month's covered days are a sum of overlaps instead of a test of every day.
std::vector<TDias> DiasCobertos(const std::vector<TPeriodoLicenca>& Licencas, long Rescisao)
{
    std::vector<TDias> Periodos;
    for (const TPeriodoLicenca& Licenca : Licencas) {
        const TDias Dias{Dia(Licenca.Inicio), Licenca.Fim ? Dia(*Licenca.Fim) : Rescisao};
        if (Dias.Primeiro <= Dias.Ultimo) {
            Periodos.push_back(Dias);
        }
    }
    std::sort(Periodos.begin(), Periodos.end(), [](const TDias& A, const TDias& B) { return A.Primeiro < B.Primeiro; });
    std::vector<TDias> Unidos;
    for (const TDias& Dias : Periodos) {
        if (!Unidos.empty() && Dias.Primeiro <= Unidos.back().Ultimo + 1) {
            Unidos.back().Ultimo = std::max(Unidos.back().Ultimo, Dias.Ultimo);
        } else {
            Unidos.push_back(Dias);
        }
    }
    return Unidos;
}

long DiasEm(const std::vector<TDias>& Cobertos, long Primeiro, long Ultimo)
{
    long Dias = 0;
    for (const TDias& Periodo : Cobertos) {
        Dias += std::max(0L, std::min(Ultimo, Periodo.Ultimo) - std::max(Primeiro, Periodo.Primeiro) + 1);
    }
    return Dias;
}

}  // namespace

bool DataNoCalendario(TDateTime Data)
{
    static const TDateTime Primeira = EncodeDate(1, 1, 1);
    static const TDateTime DepoisDaUltima = EncodeDate(9999, 12, 31) + 1;
    return Data >= Primeira && Data < DepoisDaUltima;  // false for not-a-number too
}

int ContarAvosLicMat(const std::vector<TPeriodoLicenca>& Licencas, TDateTime DataRescisao)
{
    // Checked before any date becomes a day number: a conversion out of range would be undefined.
    const bool NoCalendario =
        DataNoCalendario(DataRescisao) && std::all_of(Licencas.begin(), Licencas.end(), [](const auto& Licenca) {
            return DataNoCalendario(Licenca.Inicio) && (!Licenca.Fim || DataNoCalendario(*Licenca.Fim));
        });
    if (!NoCalendario) {
        throw Exception("AvosLicMat: uma data está fora do calendário (anos 1 a 9999).");
    }
    const long Rescisao = Dia(DataRescisao);
    const std::vector<TDias> Cobertos = DiasCobertos(Licencas, Rescisao);
    // Most contracts have no leave at all: no month need be looked at.
    if (Cobertos.empty()) {
        return 0;
    }
    const TData Final = DecodeDate(DataRescisao);
    // The window starts on the first day of the month eleven months before the termination's.
    int Ano = Final.Ano;
    int Mes = Final.Mes - (MesesContados - 1);
    if (Mes < 1) {
        Mes += 12;
        --Ano;
    }
    int Avos = 0;
    for (int Contado = 0; Contado < MesesContados; ++Contado) {
        const long Primeiro = Dia(EncodeDate(Ano, Mes, 1));
        if (++Mes > 12) {
            Mes = 1;
            ++Ano;
        }
        // The termination's month is cut at the termination day: nothing after it counts.
        const long Ultimo = Contado == MesesContados - 1 ? Rescisao : Dia(EncodeDate(Ano, Mes, 1)) - 1;
        Avos += DiasEm(Cobertos, Primeiro, Ultimo) >= DiasParaUmAvo ? 1 : 0;
    }
    return Avos;
}
