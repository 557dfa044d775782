#include "bench/DadosBench.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TDateTime.h"
#include "tests/suporte/LinhasPrincipais.h"

namespace {

// A small deterministic generator: the data must not change between runs, or the figures would not compare.
class TSorteio {
public:
    std::uint32_t Proximo()
    {
        FEstado = FEstado * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(FEstado >> 33);
    }
    int Entre(int Minimo, int Maximo)
    {
        return Minimo + static_cast<int>(Proximo() % static_cast<std::uint32_t>(Maximo - Minimo + 1));
    }
    // An amount in cents, as payroll amounts are.
    double Valor(double Minimo, double Maximo)
    {
        const double Bruto = Minimo + (Maximo - Minimo) * (Proximo() / 2147483648.0);
        return std::round(Bruto * 100) / 100;
    }

private:
    std::uint64_t FEstado = 0x5EED;
};

// One event of a termination: what it is paid into, its code and its structure code.
struct TModeloEvento {
    std::int32_t TipoEvento;
    std::int32_t CampoRescisao;
    std::int32_t CodigoEvento;
    const char* CodigoEstrut;
};

// A typical termination: balance of salary, overtime, thirteenth, vacation and its third, notice, deductions.
constexpr TModeloEvento Modelo[LinhasPorContrato - 1] = {
    {1, 50, 1, "01.01.01.01"},    {1, 40, 21, "01.03.01.01"},   {1, 31, 110, "05.12.01.01"},
    {1, 32, 120, "05.13.01.01"},  {1, 33, 125, "05.13.07.01"},  {1, 35, 130, "05.15.01.01"},
    {2, 48, 5021, "02.01.01.01"}, {2, 52, 5023, "02.02.01.01"}, {2, 51, 5020, "02.03.01.01"},
};
// Fields of the tenth, varying row: mostly fields with a case, now and then one without a receipt field or case.
constexpr std::int32_t CamposVariaveis[] = {29, 30, 34, 36, 37, 38, 39, 41, 42, 43, 44, 45, 47, 49, 53, 46, 0};

}  // namespace

std::unique_ptr<TDataSetMemoria> GerarDadosPrincipais(int Linhas)
{
    std::vector<TColuna> Colunas = ColunasPrincipais();

    TSorteio Sorteio;
    const int Contratos = Linhas / LinhasPorContrato;
    const double Inicio = EncodeDate(2024, 1, 1);
    std::vector<TDataSetMemoria::TLinha> Valores;
    Valores.reserve(static_cast<std::size_t>(Contratos) * LinhasPorContrato);
    for (int Contrato = 0; Contrato < Contratos; ++Contrato) {
        // Every fortieth contract is the complementary receipt of the one before: same codes, another key.
        const bool Complementar = Contrato % 40 == 39;
        const int Base = Complementar ? Contrato - 1 : Contrato;
        const std::int32_t Empresa = 1 + Base % 12;
        const std::int32_t FuncContr = 1000 + Base;
        const std::int32_t Dias = 1 + Base % 30;
        const std::int32_t Saque = Base % 3 == 0 ? 0 : 1;
        const std::int32_t Avos = Base % 12;
        const double Rescisao = Inicio + Base % 300;
        const double Salario = Sorteio.Valor(1412, 15000);

        for (int Linha = 0; Linha < LinhasPorContrato; ++Linha) {
            TModeloEvento Evento{};
            double Valor = 0;
            double Referencia = 0;
            if (Linha < LinhasPorContrato - 1) {
                Evento = Modelo[Linha];
                Valor = Sorteio.Valor(10, Salario);
                Referencia = Sorteio.Entre(0, 12);
                if (Evento.CampoRescisao == 40) {
                    Referencia = Sorteio.Entre(1, 80) / 2.0;  // hours, by halves
                }
                if (Evento.TipoEvento == 2) {
                    Valor = Sorteio.Valor(10, Salario * 0.2);
                }
            } else {
                Evento = {Sorteio.Entre(1, 3), CamposVariaveis[Sorteio.Entre(0, 16)], Sorteio.Entre(200, 899),
                          "03.01.01.01"};
                Valor = Sorteio.Valor(10, 2000);
            }
            Valores.push_back({Empresa, FuncContr, std::string(Complementar ? "S" : ""), Dias, Dias, Saque, Avos,
                               Evento.TipoEvento, Evento.CampoRescisao, Evento.CodigoEvento,
                               std::string(Evento.CodigoEstrut), Valor, Referencia, Rescisao});
        }
    }
    return std::make_unique<TDataSetMemoria>(std::move(Colunas), std::move(Valores));
}
