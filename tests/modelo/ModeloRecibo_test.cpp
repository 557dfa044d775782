// The receipt against its independent model: first the model on the worked examples of the receipt's rules, then
// some thousands of generated contracts printed by the plug-in on the scripted host, every copy's section 12
// compared with what the model expects.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>

#include "recibo/zefoORReciboRescisao.h"
#include "tests/modelo/ModeloRecibo.h"
#include "tests/suporte/HostRoteirizado.h"

namespace {

using modelo::TEntradaModelo;
using modelo::TLinhaModelo;

TLinhaModelo Evento(std::int32_t Campo, double Valor, double Referencia = 0, std::string Codigo = "01.01.01.01",
                    std::int32_t CodigoEvento = 100)
{
    TLinhaModelo Linha;
    Linha.CampoRescisao = Campo;
    Linha.ValorEvento = Valor;
    Linha.ReferEvento = Referencia;
    Linha.CodigoEstrut = std::move(Codigo);
    Linha.CodigoEvento = CodigoEvento;
    return Linha;
}

// --- The model on the rules' own examples, so that model and plug-in cannot share a misreading ---

struct TCasoModelo {
    const char* Nome;
    std::vector<TLinhaModelo> Linhas;
    // The answer of AvosLicMat for the case, whatever contract and date it is asked about.
    std::int32_t Avos;
    std::string ListarZerados;
    // Only the slots listed are compared; a case says nothing about the others.
    std::vector<std::pair<int, std::string>> Esperados;  // C index, text
};

TEST(ModeloRecibo, SegueOsExemplosDasRegras)
{
    const std::vector<TCasoModelo> Casos = {
        {"campo 30 somado", {Evento(30, 100.50), Evento(30, 20.25)}, 0, "1", {{2, "M120,75"}, {0, " "}}},
        {"campo 40: referência em 16, valor em 17", {Evento(40, 100, 8)}, 0, "1", {{16, "H8"}, {17, "M100"}}},
        {"16 sem linhas do campo 40", {Evento(29, 1)}, 0, "0", {{16, "H0"}, {38, "0,00"}, {39, "0,00"}}},
        {"evento 5022 soma no campo e em 27", {Evento(30, 7, 0, "x", 5022)}, 0, "1", {{2, "M7"}, {27, "M7"}}},
        {"evento 5020 sem campo vai a 41",
         {Evento(0, 3, 0, "x", 5020), Evento(46, 4, 0, "x", 5023)},
         0,
         "1",
         {{41, "M3"}, {40, "M4"}, {26, " "}, {28, " "}}},
        {"+50 e -50 dão o texto de zero", {Evento(33, 50), Evento(33, -50)}, 0, "0", {{7, "0,00"}}},
        {"slot 3: a primeira referência acima de 0",
         {Evento(1, 0, 0, "04.01.01.01"), Evento(1, 0, 6, "05.12.01.01"), Evento(1, 0, 8, "04.02.07.01")},
         0,
         "1",
         {{3, "6"}}},
        {"slot 3 mais avos", {Evento(29, 0, 5, "05.12.07.01"), Evento(29, 0, 0, "05.15.01.01")}, 4, "1", {{3, "9"}}},
        {"slot 3 fracionário", {Evento(29, 0, 2.5, "04.01.07.01")}, 0, "1", {{3, "2,5"}}},
        {"slot 5 só no campo 32",
         {Evento(33, 1, 7, "05.13.01.01"), Evento(32, 2, 9, "05.13.07.01")},
         0,
         "1",
         {{5, "9"}, {6, "M2"}, {7, "M1"}}},
        {"código parecido não conta",
         {Evento(32, 1, 7, "05.13.01.01 "), Evento(29, 0, 6, "05.12")},
         0,
         "1",
         {{5, "0"}, {3, "0"}}},
        {"cabeçalho: dias e avos de férias", {Evento(29, 0)}, 0, "1", {{1, "30"}, {11, "30"}, {8, "6"}}},
    };
    for (const TCasoModelo& Caso : Casos) {
        TEntradaModelo Entrada;
        Entrada.Linhas = Caso.Linhas;
        Entrada.Parametros["pListarZerados"] = Caso.ListarZerados;
        Entrada.AvosLicMat = [Avos = Caso.Avos](std::int32_t, std::int32_t, TDateTime) { return Avos; };
        const modelo::TResultadoModelo Resultado = modelo::CalcularRecibos(Entrada);
        // An ASSERT, because the loop below indexes the first receipt. Rows of one contract must
        // give exactly one.
        ASSERT_EQ(Resultado.Recibos.size(), 1u) << Caso.Nome;
        for (const auto& [Indice, Texto] : Caso.Esperados) {
            EXPECT_EQ(Resultado.Recibos[0].C[static_cast<std::size_t>(Indice)], Texto) << Caso.Nome << ", C" << Indice;
        }
    }
}

TEST(ModeloRecibo, CabecalhoPensaoEContratos)
{
    TEntradaModelo Entrada;
    TLinhaModelo A = Evento(29, 1);
    // Two digits with the sign in front, so -7 becomes "-07"; the 0 of contract B becomes "NÃO".
    A.CodigoSaque = -7;
    // With the balance-of-salary column unreadable, C1 falls back to DiasTrab, hence the 21
    // expected below. In B the column can be read but is null, and C11 shows "0".
    A.DiasSaldoSalarioLegivel = false;
    A.DiasTrab = 21;
    TLinhaModelo B = A;
    B.CodigoFuncContr = 2;
    B.CodigoSaque = 0;
    B.DiasSaldoSalarioLegivel = true;
    B.DiasSaldoSalario = std::nullopt;
    // A comes back after B and gets a receipt of its own instead of joining the first one. Three
    // receipts at two copies each make the 6 printed copies.
    Entrada.Linhas = {A, B, A};
    Entrada.Parametros["pCopias"] = "2";
    Entrada.NomesMae[{1, 1}] = "Maria";
    Entrada.Pensoes[{1, 1}] = 1234.5;
    // A sum that is not positive leaves PercValor empty, just as a contract without alimony would
    // show; 1234.5 prints as "1.234,5000".
    Entrada.Pensoes[{1, 2}] = -10;
    const modelo::TResultadoModelo Resultado = modelo::CalcularRecibos(Entrada);
    ASSERT_EQ(Resultado.Recibos.size(), 3u);
    EXPECT_EQ(Resultado.CopiasImpressas(), 6);
    EXPECT_EQ(Resultado.Recibos[0].CodigoSaque, "-07");
    EXPECT_EQ(Resultado.Recibos[0].C[1], "21");
    EXPECT_EQ(Resultado.Recibos[0].NomeMae, "Maria");
    EXPECT_EQ(Resultado.Recibos[0].PercValor, "1.234,5000");
    EXPECT_EQ(Resultado.Recibos[1].CodigoSaque, "NÃO");
    EXPECT_EQ(Resultado.Recibos[1].C[11], "0");
    EXPECT_EQ(Resultado.Recibos[1].NomeMae, "");
    EXPECT_EQ(Resultado.Recibos[1].PercValor, "");
    EXPECT_EQ(Resultado.Recibos[2].LinhaImpressao, 3);

    // Stopping at the second progress step leaves only the receipt finished before it.
    Entrada.PararNoProgresso = 2;
    EXPECT_EQ(modelo::CalcularRecibos(Entrada).Recibos.size(), 1u);
    // Back to 0, so that the early stop cannot hide the failure tested next.
    Entrada.PararNoProgresso = 0;
    // A dependant query with a single column fails the run at the first contract, before any
    // receipt exists.
    Entrada.ColunasDependente = 1;
    const modelo::TResultadoModelo Falha = modelo::CalcularRecibos(Entrada);
    EXPECT_TRUE(Falha.Falha);
    EXPECT_TRUE(Falha.Recibos.empty());
}

// --- Generated contracts ---

// Builds runs of contracts the way a payroll database delivers them, with ordinary and awkward values mixed in.
class TGerador {
public:
    // The seed fixes the whole sequence, so a failing run can be repeated by its number. The
    // standard does not fix how the distributions draw, so another standard library may generate
    // other contracts from the same seed.
    explicit TGerador(std::uint32_t Semente) : FAleatorio(Semente) {}

    int Inteiro(int Minimo, int Maximo) { return std::uniform_int_distribution<int>(Minimo, Maximo)(FAleatorio); }
    bool Chance(double Probabilidade) { return std::bernoulli_distribution(Probabilidade)(FAleatorio); }
    // The result refers into Opcoes. Callers often pass a braced list, a temporary that dies at
    // the end of the statement, so the value must be copied there and never kept as a reference.
    // Opcoes must not be empty, and an entry written twice is drawn twice as often.
    template <typename T>
    const T& Um(const std::vector<T>& Opcoes)
    {
        return Opcoes[static_cast<std::size_t>(Inteiro(0, static_cast<int>(Opcoes.size()) - 1))];
    }

    double Valor()
    {
        // Six draws in ten are plain amounts in cents up to 10000.00; the rest are zero, negative,
        // whole or awkward.
        switch (Inteiro(0, 9)) {
        case 0: return 0;
        case 1: return -Inteiro(1, 100000) / 100.0;
        // Halves of a cent test the rounding, 1e-9 is not zero but far below a cent, and 0.1 with
        // 0.2 adds up to slightly more than 0.3 in binary.
        case 2: return Um<double>({0.005, 0.015, 12.345, 1e-9, 99999999.995, 1234567890123.45, 0.1, 0.2});
        case 3: return Inteiro(1, 5000);
        default: return Inteiro(1, 1000000) / 100.0;
        }
    }

    double Referencia()
    {
        // Zero and negative references matter because slot 3 takes the first one above 0; the
        // fractions check texts such as "2,5".
        switch (Inteiro(0, 6)) {
        case 0: return 0;
        case 1: return -Inteiro(1, 10);
        case 2: return Inteiro(1, 2000) / 100.0;
        default: return Inteiro(1, 30);
        }
    }

    std::string CodigoEstrut()
    {
        // Codes the rules look for stand beside near misses: a blank before or after, a shortened
        // code, a last group with one digit, and an empty text. A comparison that trimmed or
        // matched prefixes would show up as a difference.
        static const std::vector<std::string> Codigos = {
            "05.15.01.01", "05.15.07.01",  "04.05.01.01",  "04.05.07.01", "05.12.01.01", "05.12.07.01",
            "04.01.01.01", "04.01.07.01",  "04.02.01.01",  "04.02.07.01", "05.13.01.01", "05.13.07.01",
            "05.12",       "05.13.01.01 ", " 04.01.01.01", "05.15.01.1",  "01.01.01.01", "",
            "05.13.01.02"};
        return Um(Codigos);
    }

    std::int32_t CampoRescisao()
    {
        if (Chance(0.8)) {
            return Inteiro(29, 53);
        }
        // The values 28 and 54 lie just outside the usual range, and -32 would pass for 32 if a
        // sign were lost.
        return Um<std::int32_t>({0, 1, 46, 28, 54, -1, -32, 2, 100});
    }

    std::int32_t CodigoEvento()
    {
        if (Chance(0.3)) {
            return Inteiro(5020, 5023);
        }
        // 5019 and 5024 are the neighbours of the range 5020 to 5023 drawn above.
        return Um<std::int32_t>({100, 150, 5019, 5024, 1, 0, -5020, 9999});
    }

    // One run of a print request: its rows and everything the host answers.
    TEntradaModelo Execucao(int Contratos)
    {
        TEntradaModelo Entrada;
        Entrada.Formato = Chance(0.7) ? TFormatoNumeros{',', '.'} : TFormatoNumeros{'.', ','};
        // Besides plain counts come zero, a negative, texts that are no number, and " 2" and "+2",
        // which StrToIntDef reads as 2. Model and plug-in have to agree on all of them.
        Entrada.Parametros["pCopias"] = Um<std::string>({"1", "1", "2", "3", "0", "-1", "", "x", " 2", "+2"});
        Entrada.Parametros["pListarZerados"] = Um<std::string>({"0", "1", "", " 0", "00"});
        for (const char* Nome : {"pDescricao42", "pDescricao43", "pDescricao44", "pDescricao45", "pDescricao51",
                                 "pDescricao52", "pDescricao53"}) {
            Entrada.Parametros[Nome] = Um<std::string>({"", "Gratificação", "Prêmio", " ", Nome});
        }
        // Drawn once per run and not per row, since a column is readable or not for the data set
        // as a whole.
        const bool SemDiasSaldo = Chance(0.15);
        const int TipoAvos = Inteiro(0, 2);
        // The model and the plug-in ask separately and perhaps in another order, so the answer
        // depends on the arguments alone and draws nothing at random. TipoAvos is captured by
        // value because the function outlives this method.
        Entrada.AvosLicMat = [TipoAvos](std::int32_t Empresa, std::int32_t Contrato, TDateTime Data) {
            // The 64-bit product keeps the largest company code from overflowing. Company 1,
            // contract 2 and day 45000 give 31 + 34 + 45000 = 45065, whose remainder by 5 is 0;
            // with TipoAvos 1 the answer is 3. Only the whole day counts.
            const std::int64_t Mistura = (static_cast<std::int64_t>(Empresa) * 31 + Contrato * 17 +
                                          static_cast<std::int64_t>(std::floor(Data))) %
                                         5;
            static const std::int32_t Respostas[3][5] = {{0, 0, 0, 0, 0}, {3, 0, 12, -1, 7}, {0, 0, 1, 0, -2}};
            // The remainder of a negative number is negative in C++, so -3 is turned into index 2.
            return Respostas[TipoAvos][(Mistura + 5) % 5];
        };

        std::vector<modelo::TContrato> Anteriores;
        for (int C = 0; C < Contratos; ++C) {
            TLinhaModelo Cabecalho;
            // The empty check comes first, as Um needs at least one entry. A repeat can directly
            // follow itself, so a run may yield fewer receipts than Contratos.
            if (!Anteriores.empty() && Chance(0.1)) {
                // The same employee again, after another contract or with another Complementar.
                const modelo::TContrato Repetido = Um(Anteriores);
                Cabecalho.CodigoEmpresa = Repetido.first;
                Cabecalho.CodigoFuncContr = Repetido.second;
            } else {
                // The smallest 32-bit value is written as a subtraction because 2147483648 does
                // not fit an int.
                Cabecalho.CodigoEmpresa = Chance(0.05) ? Um<std::int32_t>({0, -1, 2147483647, -2147483647 - 1})
                                                       : Inteiro(1, 20);
                Cabecalho.CodigoFuncContr = Inteiro(1, 3000);
            }
            Cabecalho.Complementar = Um<std::string>({"", "", "", "S", "s", " S", "N"});
            if (Chance(0.05)) {
                Cabecalho.Complementar = std::nullopt;
            }
            Cabecalho.DiasSaldoSalarioLegivel = !SemDiasSaldo;
            Cabecalho.DiasSaldoSalario = Chance(0.05) ? std::optional<std::int32_t>() : Inteiro(0, 31);
            Cabecalho.DiasTrab = Inteiro(0, 31);
            Cabecalho.CodigoSaque = Um<std::int32_t>({0, 1, 7, 12, 123, -7, 1, 1});
            Cabecalho.AvosFeriasProp = Inteiro(0, 12);
            // Both codes were set in either branch above, so they can be read without a check.
            // Names and alimony are kept by this key: when a repeated contract draws them again,
            // the new value replaces the old one for both appearances.
            const modelo::TContrato Chave = {*Cabecalho.CodigoEmpresa, *Cabecalho.CodigoFuncContr};
            Anteriores.push_back(Chave);
            if (Chance(0.6)) {
                Entrada.NomesMae[Chave] = Um<std::string>({"Maria da Silva", "Ana Conceição", ""});
            }
            if (Chance(0.4)) {
                // 0.00004 is positive but rounds to zero at four places, while 0 and -10 are not
                // positive at all.
                Entrada.Pensoes[Chave] = Um<double>({30, 5, 0.5, 12.345678, 1234.5, 0, -10, 0.00004, 20.5});
            }
            const int Linhas = Inteiro(1, 8);
            for (int L = 0; L < Linhas; ++L) {
                TLinhaModelo Linha = Cabecalho;
                if (L > 0) {
                    // Later rows carry their own header columns, which the receipt must not take.
                    Linha.DiasSaldoSalario = Inteiro(0, 31);
                    Linha.CodigoSaque = Inteiro(0, 99);
                    Linha.AvosFeriasProp = Inteiro(0, 12);
                }
                Linha.TipoEvento = Inteiro(0, 4);
                Linha.CampoRescisao = CampoRescisao();
                Linha.CodigoEvento = CodigoEvento();
                Linha.CodigoEstrut = CodigoEstrut();
                Linha.ValorEvento = Valor();
                Linha.ReferEvento = Referencia();
                Linha.DATARESC = 45000.0 + Inteiro(0, 800);
                // The nulls are drawn independently, so one row can lack several columns.
                if (Chance(0.03)) {
                    Linha.ValorEvento = std::nullopt;
                }
                if (Chance(0.03)) {
                    Linha.ReferEvento = std::nullopt;
                }
                if (Chance(0.02)) {
                    Linha.CampoRescisao = std::nullopt;
                }
                if (Chance(0.02)) {
                    Linha.CodigoEstrut = std::nullopt;
                }
                Entrada.Linhas.push_back(std::move(Linha));
            }
            // A cancelling pair now and then, so that a money slot ends at exactly 0.
            if (Chance(0.1)) {
                // A copy of the last row keeps the contract's header, so it stays in the same
                // contract. The neutral estrut code stops its reference from counting a second
                // time in slots 3 or 5.
                TLinhaModelo Anula = Entrada.Linhas.back();
                if (Anula.ValorEvento) {
                    Anula.ValorEvento = -*Anula.ValorEvento;
                    Anula.CodigoEstrut = "01.01.01.01";
                    Entrada.Linhas.push_back(Anula);
                }
            }
        }
        return Entrada;
    }

private:
    std::mt19937 FAleatorio;
};

// Puts a model run on the scripted host, exactly as the model was told.
void PrepararHost(THostRoteirizado& Host, const TEntradaModelo& Entrada)
{
    Host.DefinirDados(modelo::DataSetDoModelo(Entrada.Linhas));
    for (const auto& [Nome, Valor] : Entrada.Parametros) {
        Host.DefinirParametro(Nome, Valor);
    }
    for (const auto& [Contrato, Nome] : Entrada.NomesMae) {
        Host.DefinirNomeMae(Contrato.first, Contrato.second, Nome);
    }
    for (const auto& [Contrato, Soma] : Entrada.Pensoes) {
        Host.DefinirPensao(Contrato.first, Contrato.second, Variant(Soma));
    }
    Host.DefinirAvosLicMat(Entrada.AvosLicMat);
    Host.PararNoProgresso(Entrada.PararNoProgresso);
}

TEST(ModeloRecibo, ContratosGeradosConcordamComOPlugin)
{
    // The number format is shared by the whole process, and each run sets its own; without putting
    // it back, later tests would inherit it.
    const TFormatoNumeros FormatoOriginal = FormatoNumeros();
    TGerador Gerador(20240531);
    int Contratos = 0;
    int Copias = 0;
    for (int Execucao = 0; Execucao < 300; ++Execucao) {
        TEntradaModelo Entrada = Gerador.Execucao(Gerador.Inteiro(1, 20));
        if (Execucao % 10 == 9) {
            // The upper limit is one past the number of rows, so some of these stops lie beyond
            // the last row.
            Entrada.PararNoProgresso = Gerador.Inteiro(1, static_cast<int>(Entrada.Linhas.size()) + 1);
        }
        const modelo::TResultadoModelo Esperado = modelo::CalcularRecibos(Entrada);

        THostRoteirizado Host;
        PrepararHost(Host, Entrada);
        DefinirFormatoNumeros(Entrada.Formato);
        bool Falhou = false;
        // Catching here lets the format be restored and the pages printed so far be compared. The
        // plug-in object is destroyed at the end of the block, before the checks.
        try {
            TzefoORReciboRescisao Recibo(Host.Relatorio());
            Recibo.ImprimirInterno();
        } catch (const Exception& Erro) {
            Falhou = true;
            ADD_FAILURE() << "execução " << Execucao << " falhou: " << Erro.Message();
        }
        DefinirFormatoNumeros(FormatoOriginal);

        std::vector<int> Linhas12;
        for (const TSecaoImpressa& Secao : Host.Secoes()) {
            if (Secao.Secao == 12) {
                Linhas12.push_back(Secao.Linha);
            }
        }
        EXPECT_EQ(Falhou, Esperado.Falha);
        const std::vector<std::string> Diferencas =
            modelo::Divergencias(Esperado, Host.ParametrosNaSecao(12), Linhas12, true);
        // GoogleTest evaluates the streamed message only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(Diferencas.empty()) << "execução " << Execucao << ": " << Diferencas.size()
                                        << " diferenças, a primeira: " << Diferencas.front();
        Contratos += static_cast<int>(Esperado.Recibos.size());
        Copias += Esperado.CopiasImpressas();
        if (::testing::Test::HasFailure()) {
            break;  // one run's differences say enough
        }
    }
    std::cout << "contratos comparados com o modelo: " << Contratos << " (" << Copias << " cópias)\n";
    // Guards against a generator that yields too little to prove anything: 300 runs of 1 to 20
    // contracts average about 3150, less those cut short.
    EXPECT_GT(Contratos, 2000);
}

// Here an exception can be the right result, so it is only recorded and then compared with the
// model's Falha.
TEST(ModeloRecibo, ConsultaDependenteDeUmaColunaFalhaComoOModeloPreve)
{
    TGerador Gerador(7);
    for (int Execucao = 0; Execucao < 20; ++Execucao) {
        TEntradaModelo Entrada = Gerador.Execucao(Gerador.Inteiro(1, 6));
        Entrada.ColunasDependente = 1;
        const modelo::TResultadoModelo Esperado = modelo::CalcularRecibos(Entrada);

        THostRoteirizado Host;
        PrepararHost(Host, Entrada);
        // Only contracts with a mother's name get a row, and it has the single column the model
        // was told about; the others get an empty data set. Entrada is captured by reference,
        // which holds because it is declared before Host and outlives it.
        Host.DefinirConsultaDependente([&Entrada](const TParams& Params) {
            std::vector<TDataSetMemoria::TLinha> Linhas;
            const modelo::TContrato Contrato = {Params.FindParam("pCodigoEmpresa")->AsInteger(),
                                                Params.FindParam("pCodigoFuncContr")->AsInteger()};
            if (Entrada.NomesMae.count(Contrato) > 0) {
                Linhas.push_back({Variant(1)});
            }
            return std::make_unique<TDataSetMemoria>(std::vector<TColuna>{{"CodigoDependente", TTipoCampo::Inteiro}},
                                                     std::move(Linhas));
        });
        DefinirFormatoNumeros(Entrada.Formato);
        bool Falhou = false;
        try {
            TzefoORReciboRescisao Recibo(Host.Relatorio());
            Recibo.ImprimirInterno();
        } catch (const Exception&) {
            Falhou = true;
        }
        DefinirFormatoNumeros({',', '.'});
        std::vector<int> Linhas12;
        for (const TSecaoImpressa& Secao : Host.Secoes()) {
            if (Secao.Secao == 12) {
                Linhas12.push_back(Secao.Linha);
            }
        }
        EXPECT_EQ(Falhou, Esperado.Falha) << "execução " << Execucao;
        const std::vector<std::string> Diferencas =
            modelo::Divergencias(Esperado, Host.ParametrosNaSecao(12), Linhas12, true);
        EXPECT_TRUE(Diferencas.empty()) << "execução " << Execucao << ": " << Diferencas.front();
        // Data sets must be closed even when the plug-in raised halfway through the print.
        EXPECT_EQ(Host.DataSetsAbertos(), 0);
    }
}

}  // namespace
