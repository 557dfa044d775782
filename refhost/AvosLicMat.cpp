#include "refhost/AvosLicMat.h"

#include <algorithm>
#include <cmath>

#include "platform/TObject.h"

namespace {

constexpr int MesesContados = 12;
constexpr int DiasParaUmAvo = 15;

long Dia(TDateTime Data) { return static_cast<long>(std::floor(Data)); }

bool Coberto(const std::vector<TPeriodoLicenca>& Licencas, long Data, long Rescisao)
{
    return std::any_of(Licencas.begin(), Licencas.end(), [&](const TPeriodoLicenca& Licenca) {
        const long Fim = Licenca.Fim ? Dia(*Licenca.Fim) : Rescisao;
        return Dia(Licenca.Inicio) <= Data && Data <= Fim;
    });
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
        int Dias = 0;
        for (long Data = Primeiro; Data <= Ultimo; ++Data) {
            Dias += Coberto(Licencas, Data, Rescisao) ? 1 : 0;
        }
        Avos += Dias >= DiasParaUmAvo ? 1 : 0;
    }
    return Avos;
}
