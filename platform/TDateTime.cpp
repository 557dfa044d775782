/*
 * Converts between calendar dates, day counts held as doubles and ISO texts. Dates pass through a
 * count of days from 1970-01-01, which DiasAteOrigem shifts to the 1899-12-30 origin: EncodeDate
 * subtracts it and DecodeDate adds it back. The text functions build on these two. Input is
 * checked before the arithmetic, which by itself would turn 30 February into a day in March.
 */
#include "platform/TDateTime.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/Formatacao.h"
#include "platform/TObject.h"

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (the well-known era-based conversion).
constexpr long long DiasCivis(int Ano, int Mes, int Dia)
{
    // The year is counted from March, so the leap day falls at its end and January and February
    // belong to the year before.
    const long long A = Ano - (Mes <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is shifted by 399 first to round down: -1
    // belongs to era -1, not 0.
    const long long Era = (A >= 0 ? A : A - 399) / 400;
    const long long AnoDaEra = A - Era * 400;
    const long long DiaDoAno = (153 * (Mes + (Mes > 2 ? -3 : 9)) + 2) / 5 + Dia - 1;
    const long long DiaDaEra = AnoDaEra * 365 + AnoDaEra / 4 - AnoDaEra / 100 + DiaDoAno;
    // For 1970-01-01 the era is 4 and the day of the era 135080, and 4 * 146097 + 135080 - 719468
    // = 0.
    return Era * 146097 + DiaDaEra - 719468;
}

TData DataCivil(long long Dias)
{
    Dias += 719468;
    const long long Era = (Dias >= 0 ? Dias : Dias - 146096) / 146097;
    const long long DiaDaEra = Dias - Era * 146097;
    const long long AnoDaEra = (DiaDaEra - DiaDaEra / 1460 + DiaDaEra / 36524 - DiaDaEra / 146096) / 365;
    const long long DiaDoAno = DiaDaEra - (365 * AnoDaEra + AnoDaEra / 4 - AnoDaEra / 100);
    const long long M = (5 * DiaDoAno + 2) / 153;
    TData Data;
    Data.Dia = static_cast<int>(DiaDoAno - (153 * M + 2) / 5 + 1);
    // M counts months from March as 0, so 10 is January, whose calendar year is one more than the
    // March-based one.
    Data.Mes = static_cast<int>(M < 10 ? M + 3 : M - 9);
    Data.Ano = static_cast<int>(AnoDaEra + Era * 400 + (Data.Mes <= 2 ? 1 : 0));
    return Data;
}

// Works out to -25569, so EncodeDate(1970, 1, 1) gives 0 + 25569 = 25569.
constexpr long long DiasAteOrigem = DiasCivis(1899, 12, 30);

int DiasNoMes(int Ano, int Mes)
{
    static constexpr std::array<int, 12> Dias = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool Bissexto = (Ano % 4 == 0 && Ano % 100 != 0) || Ano % 400 == 0;
    return Mes == 2 && Bissexto ? 29 : Dias[static_cast<std::size_t>(Mes - 1)];
}

bool DataExiste(int Ano, int Mes, int Dia)
{
    // The month is checked before DiasNoMes uses it as an array index.
    return Ano >= 1 && Ano <= 9999 && Mes >= 1 && Mes <= 12 && Dia >= 1 && Dia <= DiasNoMes(Ano, Mes);
}

// The number in at least Largura characters, zeros after the sign ("%0*d").
std::string ComZeros(int Valor, std::size_t Largura)
{
    const bool Negativo = Valor < 0;
    // Widened before negating, since the lowest int has no positive counterpart in int.
    std::string Texto = std::to_string(Negativo ? -static_cast<long long>(Valor) : static_cast<long long>(Valor));
    const std::size_t Ocupados = Texto.size() + (Negativo ? 1 : 0);
    if (Ocupados < Largura) {
        Texto.insert(0, Largura - Ocupados, '0');
    }
    return Negativo ? "-" + Texto : Texto;
}

std::string TextoData(int Ano, int Mes, int Dia)
{
    return ComZeros(Ano, 4) + "-" + ComZeros(Mes, 2) + "-" + ComZeros(Dia, 2);
}

// Reads Quantos digits at Pos into Valor.
bool LerNumero(const std::string& Texto, std::size_t Pos, std::size_t Quantos, int& Valor)
{
    if (Pos + Quantos > Texto.size()) {
        return false;
    }
    Valor = 0;
    for (std::size_t I = Pos; I < Pos + Quantos; ++I) {
        if (Texto[I] < '0' || Texto[I] > '9') {
            return false;
        }
        Valor = Valor * 10 + (Texto[I] - '0');
    }
    return true;
}

// The four-digit year range, the one a date text can hold.
constexpr double MenorData = -693593.0;  // 0001-01-01
constexpr double MaiorData = 2958466.0;  // the day after 9999-12-31

}  // namespace

TDateTime EncodeDate(int Ano, int Mes, int Dia)
{
    if (!DataExiste(Ano, Mes, Dia)) {
        throw Exception("A data " + TextoData(Ano, Mes, Dia) + " não existe.");
    }
    return static_cast<double>(DiasCivis(Ano, Mes, Dia) - DiasAteOrigem);
}

TData DecodeDate(TDateTime Valor)
{
    // Before the origin the fraction is still the time of day, so the day is the integer part toward zero.
    if (!(Valor >= MenorData && Valor < MaiorData)) {
        // NaN also ends up here, because it fails the range test, so the cast below never meets a
        // value it cannot convert.
        throw Exception("O valor " + FloatToStr(Valor) + " está fora do intervalo de datas.");
    }
    return DataCivil(static_cast<long long>(std::trunc(Valor)) + DiasAteOrigem);
}

TDateTime TextoISOParaData(const std::string& Texto)
{
    int Ano = 0;
    int Mes = 0;
    int Dia = 0;
    int Hora = 0;
    int Minuto = 0;
    int Segundo = 0;
    bool Valido = Texto.size() >= 10 && LerNumero(Texto, 0, 4, Ano) && Texto[4] == '-' && LerNumero(Texto, 5, 2, Mes) &&
                  Texto[7] == '-' && LerNumero(Texto, 8, 2, Dia) && DataExiste(Ano, Mes, Dia);
    if (Valido && Texto.size() > 10) {
        // Reading the hour proves only 13 characters, so the length is tested before position 13
        // is read.
        Valido = (Texto[10] == ' ' || Texto[10] == 'T') && LerNumero(Texto, 11, 2, Hora) && Texto.size() >= 16 &&
                 Texto[13] == ':' && LerNumero(Texto, 14, 2, Minuto);
        if (Valido && Texto.size() > 16) {
            Valido = Texto.size() == 19 && Texto[16] == ':' && LerNumero(Texto, 17, 2, Segundo);
        }
        Valido = Valido && Hora <= 23 && Minuto <= 59 && Segundo <= 59;
    }
    if (!Valido) {
        throw Exception("O texto '" + Texto + "' não é uma data válida (AAAA-MM-DD).");
    }
    const double Data = EncodeDate(Ano, Mes, Dia);
    // 06:00 gives 21600 / 86400.0 = 0.25, so 1899-12-29 06:00 becomes -1.25; adding would give
    // -0.75, which decodes as 1899-12-30.
    const double Hora24 = (Hora * 3600 + Minuto * 60 + Segundo) / 86400.0;
    // Before the origin the time moves away from zero, so that the integer part still names the day.
    return Data < 0 ? Data - Hora24 : Data + Hora24;
}

std::string DataParaTextoISO(TDateTime Valor)
{
    const TData Data = DecodeDate(Valor);
    return TextoData(Data.Ano, Data.Mes, Data.Dia);
}
