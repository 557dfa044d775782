// The sample database checked the way a payroll clerk checks a receipt before handing it over for signature: the
// days, twelfths and amounts follow from the contract's dates and pay, the totals add up the lines shown, and
// every event sits in the line of the form that means what it is. Everything is computed from the database's
// own rows and compared with the receipts nrwhost prints from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "refhost/dados/BancoSQLite.h"
#include "tests/refhost/e2e/Apoio.h"

namespace {

using namespace std::chrono;

using TCentavos = std::int64_t;

// The titles the sample installation gives its free lines (the README's command).
const std::map<int, std::string> TitulosLivres = {
    {42, "Repouso remunerado"}, {43, "Diferença salarial de acordo coletivo"},
    {44, "Prêmio por metas"},   {45, "Reembolso de despesas"},
    {51, "Pensão alimentícia"}, {52, "Vale-transporte"},
    {53, "Faltas e atrasos"},
};

// What an event's description must say to belong in a fixed line, after the form's titles (ASCII letters in
// lower case).
const std::map<int, std::string> SentidoDaLinha = {
    {29, "^aviso prévio indenizado"},
    {30, "^saldo de salário"},
    {31, "^(?!.*indenizado).*13º salário"},
    {32, "^13º salário indenizado"},
    {33, "^férias vencidas"},
    {34, "^férias proporcionais"},
    {35, "^1/3 .*férias"},
    {36, "^salário-família"},
    {37, "^adicional noturno"},
    {38, "comissões"},
    {39, "^gratificaç"},
    {40, "^horas extras"},
    {41, "^adicional de (insalubridade|periculosidade)"},
    {47, "^inss$"},
    {48, "^inss sobre 13º salário"},
    {49, "^adiantamento"},
    {50, "^irrf"},
};

// The amounts of the receipt: earnings (29 to 45) and deductions (47 to 53), by their slots.
constexpr int SlotsProventos[] = {0, 2, 4, 6, 7, 9, 10, 12, 13, 14, 15, 17, 18, 20, 22, 24, 26};
// Neither list holds slots 1, 3, 5 and 8, which the tests read as counts, nor 27, 40 and 41, which
// are totals: adding one of them would sum days as cents or count an amount twice.
constexpr int SlotsDescontos[] = {28, 29, 30, 31, 33, 35, 37};

// Works byte by byte and leaves bytes from 0x80 up as they are, so UTF-8 letters stay whole but an
// accented capital stays a capital. The patterns of SentidoDaLinha are matched against this
// result.
std::string Minusculas(std::string Texto)
{
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char may give.
    std::transform(Texto.begin(), Texto.end(), Texto.begin(), [](unsigned char C) {
        return C < 0x80 ? static_cast<char>(std::tolower(C)) : static_cast<char>(C);
    });
    return Texto;
}

// "   1.234,50", "-120,75", "0,00", or the blank zero text, in cents.
TCentavos Centavos(const std::string& Texto)
{
    // Only digits and the minus sign are kept, so the decimal comma vanishes and the last two
    // digits become the cents: "   1.234,50" gives "123450". The text must therefore have exactly
    // two decimals.
    std::string Digitos;
    for (const char C : Texto) {
        if (C == '-' || (C >= '0' && C <= '9')) {
            Digitos += C;
        }
    }
    // A text without digits counts as zero; std::stoll would throw on it.
    return Digitos.empty() || Digitos == "-" ? 0 : std::stoll(Digitos);
}

// Rounds instead of truncating, because an amount such as 1.15 times 100 may come out just under
// 115 and would lose a cent.
TCentavos Centavos(double Valor) { return static_cast<TCentavos>(std::llround(Valor * 100)); }

// Numerador / Denominador rounded half away from zero, as the payroll rounds money.
TCentavos Dividir(TCentavos Numerador, TCentavos Denominador)
{
    // Integer division truncates towards zero, so half the denominator is added first: 200 / 3
    // becomes 201 / 3 = 67 and 100 / 3 becomes 101 / 3 = 33. A negative numerator is divided as
    // positive and negated, so -200 / 3 gives -67. The denominator must be positive.
    const TCentavos Metade = Denominador / 2;
    return Numerador >= 0 ? (Numerador + Metade) / Denominador : -((-Numerador + Metade) / Denominador);
}

// Reads year, month and day at the fixed positions of "2024-05-31" and ignores what follows the
// tenth character. An empty text makes std::stoi throw.
sys_days Data(const std::string& Iso)
{
    return sys_days{year{std::stoi(Iso.substr(0, 4))} / std::stoi(Iso.substr(5, 2)) /
                    static_cast<unsigned>(std::stoi(Iso.substr(8, 2)))};
}

// The same day Meses later; a day the month lacks becomes its last.
sys_days MaisMeses(sys_days Dia, int Meses)
{
    const year_month_day Data{Dia};
    // The sum is made on year and month alone, which carries over the year's end. The day is put
    // back afterwards and may not exist: 31 January 2024 plus 1 gives 31 February, replaced by the
    // 29th. The loops below add a growing total to one fixed date, since a day once cut to 29
    // would stay 29 in later months.
    const year_month Mes = Data.year() / Data.month() + months{Meses};
    const year_month_day Alvo = Mes / Data.day();
    return Alvo.ok() ? sys_days{Alvo} : sys_days{Mes / last};
}

// Both ends count: the same day twice is 1 day, and a start on the day after the end is 0.
int DiasEntre(sys_days Inicio, sys_days Fim) { return static_cast<int>((Fim - Inicio).count()) + 1; }

// The days of the termination month worked up to the termination date.
int DiasSaldo(sys_days Admissao, sys_days Rescisao)
{
    const year_month_day Data{Rescisao};
    // Counting starts at the later of the admission and the first of the month: a termination on
    // 20 May gives 20 days, or 11 if the admission was on 10 May.
    return DiasEntre(std::max(Admissao, sys_days{Data.year() / Data.month() / 1}), Rescisao);
}

// 30 days and 3 for each full year of service, at most 90.
int DiasAvisoIndenizado(sys_days Admissao, sys_days Rescisao)
{
    int Anos = 0;
    // A year counts once its anniversary is reached, the termination date included: admitted on
    // 2020-03-10, a termination on 2024-03-09 has 3 years and 39 days of notice, and one on
    // 2024-03-10 has 4 years and 42 days.
    while (MaisMeses(Admissao, 12 * (Anos + 1)) <= Rescisao) {
        ++Anos;
    }
    return std::min(90, 30 + 3 * Anos);
}

// Twelfths of the 13th salary: the months of Fim's year, worked from the admission on, with 15 days or more.
int AvosDecimoTerceiro(sys_days Admissao, sys_days Fim)
{
    const year_month_day Data{Fim};
    int Avos = 0;
    for (unsigned Mes = 1; Mes <= static_cast<unsigned>(Data.month()); ++Mes) {
        // Each month is cut to the part between the admission and Fim. Admitted on 2024-02-16 with
        // Fim on 2024-05-14, January lies before the admission, February has 14 days, March and
        // April are whole and May has 14 days, so the result is 2.
        const sys_days Inicio = std::max(Admissao, sys_days{Data.year() / month{Mes} / 1});
        const sys_days Ultimo = std::min(Fim, sys_days{Data.year() / month{Mes} / last});
        Avos += Inicio <= Ultimo && DiasEntre(Inicio, Ultimo) >= 15 ? 1 : 0;
    }
    return Avos;
}

// Twelfths of proportional vacation: the months since the last anniversary of the admission, a last part of 15
// days or more counting as one.
int AvosFerias(sys_days Admissao, sys_days Fim)
{
    int Anos = 0;
    while (MaisMeses(Admissao, 12 * (Anos + 1)) <= Fim) {
        ++Anos;
    }
    const sys_days Aniversario = MaisMeses(Admissao, 12 * Anos);
    int Avos = 0;
    // A month is complete on the day before the same day of the next one, hence the day taken off.
    // Admitted on 2022-01-10 with Fim on 2024-05-24, the last anniversary is 2024-01-10 and four
    // months are complete by 9 May. The rest, 10 to 24 May, has 15 days and makes the fifth
    // twelfth; with Fim on 23 May the result stays 4.
    while (MaisMeses(Aniversario, Avos + 1) - days{1} <= Fim) {
        ++Avos;
    }
    return Avos + (DiasEntre(MaisMeses(Aniversario, Avos), Fim) >= 15 ? 1 : 0);
}

// One row of the main query. Tipo 2 is a deduction, Campo is the numbered line of the form, and
// Valor is in cents.
struct TEventoContrato {
    int Codigo = 0;
    int Tipo = 0;
    int Campo = 0;
    TCentavos Valor = 0;
};

// A run of adjacent rows with the same Chave. A complementary termination has a Chave of its own
// but shares ChaveContrato with the termination it adds to, which is how the tests pair the two.
struct TContrato {
    std::string Chave;          // company, contract, Complementar
    std::string ChaveContrato;  // company and contract
    bool Complementar = false;
    sys_days Admissao;
    sys_days Rescisao;
    TCentavos Remuneracao = 0;
    std::vector<TEventoContrato> Eventos;
};

// The receipts as printed: the values of section 13 of each one, the warnings given while its rows were read,
// and the row of the main query it was printed on.
struct TReciboImpresso {
    // Counted from 1, unlike ContratoDaLinha; ContratoDe makes the conversion.
    int Linha = 0;
    std::map<std::string, std::string> Valores;
    std::vector<int> EventosAvisados;
};

// Every test gets its own database, built from the sample script, and its own run of nrwhost.
// Expected values come from LerBanco and printed ones from LerRecibos, and ContratoDe joins them
// by the row number in the trace.
class ExemploCoerente : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string Caminho = Pasta.Caminho("exemplo.db");
        TBancoSQLite::CriarDeScript(Caminho, LerArquivo(NRW_EXEMPLO "/exemplo.sql"));
        LerBanco(Caminho);
        std::vector<std::string> Argumentos{"--banco", Caminho, "--formato", "jsonl"};
        for (const auto& [Linha, Titulo] : TitulosLivres) {
            Argumentos.push_back("--param");
            Argumentos.push_back("pDescricao" + std::to_string(Linha) + "=" + Titulo);
        }
        const TResultado Resultado = ExecutarNrwhost(Argumentos);
        // A fatal failure in SetUp keeps the test body from running, so no test compares the
        // receipts of a run that failed.
        ASSERT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
        LerRecibos(Resultado.Stdout);
    }

    void LerBanco(const std::string& Caminho)
    {
        TBancoSQLite Banco(Caminho);
        // The key is joined in the same form as ChaveContrato below, such as "1/10", so that the
        // base pay can be looked up by it.
        const auto Salarios =
            Banco.AbrirSQL("SELECT CodigoEmpresa || '/' || CodigoFuncContr, SalarioBase FROM Contrato", nullptr);
        for (Salarios->First(); !Salarios->Eof(); Salarios->Next()) {
            SalarioBase[Salarios->Fields(0).AsString()] = Centavos(Salarios->Fields(1).AsFloat());
        }
        const auto Catalogo = Banco.AbrirSQL("SELECT CodigoEvento, Descricao FROM Evento", nullptr);
        for (Catalogo->First(); !Catalogo->Eof(); Catalogo->Next()) {
            Descricao[Catalogo->Fields(0).AsInteger()] = Catalogo->Fields(1).AsString();
        }
        const auto Principal = Banco.AbrirConsulta("ReciboRescisao", nullptr);
        for (Principal->First(); !Principal->Eof(); Principal->Next()) {
            auto Texto = [&](const char* Coluna) { return Principal->FieldByName(Coluna).AsString(); };
            const std::string ChaveContrato = Texto("CodigoEmpresa") + "/" + Texto("CodigoFuncContr");
            const std::string Chave = ChaveContrato + "/" + Texto("Complementar");
            // Only the last contract is compared, so the query must return a contract's rows
            // together. If they were split, the same Chave would be stored twice.
            if (Contratos.empty() || Contratos.back().Chave != Chave) {
                Contratos.push_back({Chave,
                                     ChaveContrato,
                                     !Texto("Complementar").empty(),
                                     Data(Texto("DataAdmissao")),
                                     Data(Texto("DATARESC")),
                                     Centavos(Principal->FieldByName("RemuneracaoRescisoria").AsFloat()),
                                     {}});
            }
            Contratos.back().Eventos.push_back({Principal->FieldByName("CodigoEvento").AsInteger(),
                                                Principal->FieldByName("TipoEvento").AsInteger(),
                                                Principal->FieldByName("CampoRescisao").AsInteger(),
                                                Centavos(Principal->FieldByName("ValorEvento").AsFloat())});
            // Rows are recorded in query order: three rows of the first contract and one of the
            // second give 0, 0, 0, 1.
            ContratoDaLinha.push_back(Contratos.size() - 1);
        }
    }

    void LerRecibos(const std::string& Trace)
    {
        // Warnings pile up until a section 13 arrives, which takes them for its receipt and
        // empties the list. Without the clearing, a later receipt would add events of earlier
        // contracts to its totals.
        std::vector<int> Avisados;
        const std::regex Aviso(R"(^O Evento (\d+) não é demonstrado)");
        for (const TEventoTrace& Evento : LerTrace(Trace)) {
            std::smatch Codigo;
            const std::string Texto = Evento.Campo("texto");
            if (Evento.Evento == "mensagem" && std::regex_search(Texto, Codigo, Aviso)) {
                Avisados.push_back(std::stoi(Codigo[1]));
            } else if (Evento.Evento == "secao" && Evento.Campo("secao") == "13") {
                Recibos.push_back({std::stoi(Evento.Campo("linha")), Evento.Parametros, Avisados});
                Avisados.clear();
            }
        }
    }

    const TContrato& ContratoDe(const TReciboImpresso& Recibo) const
    {
        // Linha 3 is index 2. A row outside the query makes at() throw instead of picking a wrong
        // contract.
        return Contratos.at(ContratoDaLinha.at(static_cast<std::size_t>(Recibo.Linha - 1)));
    }

    TPastaTemporaria Pasta;
    std::map<std::string, TCentavos> SalarioBase;
    std::map<int, std::string> Descricao;
    std::vector<TContrato> Contratos;
    std::vector<std::size_t> ContratoDaLinha;  // by 0-based row of the main query
    std::vector<TReciboImpresso> Recibos;
};

TCentavos Valor(const TReciboImpresso& Recibo, int Slot)
{
    return Centavos(Recibo.Valores.at("C" + std::to_string(Slot)));
}
// Unlike Valor, this does not take a blank as zero: std::stoi throws on a text without a number.
int Quantidade(const TReciboImpresso& Recibo, int Slot)
{
    return std::stoi(Recibo.Valores.at("C" + std::to_string(Slot)));
}

// Equal sizes and no repeated key together mean that each contract has exactly one receipt; either
// check alone would let a missing or doubled one through.
TEST_F(ExemploCoerente, UmReciboPorContrato)
{
    ASSERT_EQ(Recibos.size(), Contratos.size());
    std::set<std::string> Vistos;
    for (const TReciboImpresso& Recibo : Recibos) {
        EXPECT_TRUE(Vistos.insert(ContratoDe(Recibo).Chave).second) << ContratoDe(Recibo).Chave;
    }
}

TEST_F(ExemploCoerente, DiasAvosEValoresSeguemOContrato)
{
    ASSERT_FALSE(Recibos.empty());
    // Filled by the ordinary receipts and read by the complementary ones, so a termination must be
    // printed before its complement.
    std::map<std::string, std::pair<TCentavos, sys_days>> Rescisoes;  // remuneration and end of each termination
    for (const TReciboImpresso& Recibo : Recibos) {
        const TContrato& Contrato = ContratoDe(Recibo);
        SCOPED_TRACE("contrato " + Contrato.Chave);
        TCentavos Base = Contrato.Remuneracao;
        sys_days Fim = Contrato.Rescisao;
        if (!Contrato.Complementar) {
            const int Dias = DiasSaldo(Contrato.Admissao, Contrato.Rescisao);
            EXPECT_EQ(Quantidade(Recibo, 1), Dias) << "dias do saldo de salário (30)";
            // The balance is worked out on the base pay, while the other amounts use the
            // remuneration: 2.000,00 for 20 days gives 1.333,33.
            EXPECT_EQ(Valor(Recibo, 2), Dividir(SalarioBase.at(Contrato.ChaveContrato) * Dias, 30))
                << "saldo de salário (30)";
            if (Valor(Recibo, 0) != 0) {
                const int DiasAviso = DiasAvisoIndenizado(Contrato.Admissao, Contrato.Rescisao);
                EXPECT_EQ(Valor(Recibo, 0), Dividir(Base * DiasAviso, 30)) << "aviso prévio indenizado (29)";
                Fim += days{DiasAviso};
            }
            Rescisoes[Contrato.ChaveContrato] = {Base, Fim};
        } else {
            // Pays what was added to the termination's remuneration, for the same months.
            ASSERT_TRUE(Rescisoes.count(Contrato.ChaveContrato)) << "complementar sem a rescisão";
            // The checks below then run on the difference alone: 3.100,00 after a termination at
            // 3.000,00 leaves a base of 100,00.
            Base -= Rescisoes[Contrato.ChaveContrato].first;
            Fim = Rescisoes[Contrato.ChaveContrato].second;
            EXPECT_EQ(Quantidade(Recibo, 1), 0);
            EXPECT_EQ(Valor(Recibo, 2), 0);
            EXPECT_EQ(Valor(Recibo, 0), 0);
        }
        const int AvosAteRescisao = AvosDecimoTerceiro(Contrato.Admissao, Contrato.Rescisao);
        EXPECT_EQ(Quantidade(Recibo, 3), AvosAteRescisao) << "avos do 13º salário (31)";
        EXPECT_EQ(Quantidade(Recibo, 5), AvosDecimoTerceiro(Contrato.Admissao, Fim) - AvosAteRescisao)
            << "avos do 13º salário indenizado (32)";
        EXPECT_EQ(Quantidade(Recibo, 8), AvosFerias(Contrato.Admissao, Fim)) << "avos de férias proporcionais (34)";
        // The amounts are computed from the printed twelfths, already checked above, so a wrong
        // count and a wrong multiplication show up as separate failures.
        EXPECT_EQ(Valor(Recibo, 4), Dividir(Base * Quantidade(Recibo, 3), 12)) << "13º salário (31)";
        EXPECT_EQ(Valor(Recibo, 6), Dividir(Base * Quantidade(Recibo, 5), 12)) << "13º salário indenizado (32)";
        EXPECT_EQ(Valor(Recibo, 9), Dividir(Base * Quantidade(Recibo, 8), 12)) << "férias proporcionais (34)";
        EXPECT_TRUE(Valor(Recibo, 7) == 0 || Valor(Recibo, 7) == Base) << "férias vencidas (33): um mês";
        // The third is taken once, on the sum of both printed vacations: 3.000,00 and 1.250,00
        // give 1.416,67.
        EXPECT_EQ(Valor(Recibo, 10), Dividir(Valor(Recibo, 7) + Valor(Recibo, 9), 3)) << "1/3 de férias (35)";
    }
}

TEST_F(ExemploCoerente, TotaisSomamAsLinhasMostradasEOsEventosAvisados)
{
    ASSERT_FALSE(Recibos.empty());
    bool AlgumAviso = false;
    for (const TReciboImpresso& Recibo : Recibos) {
        const TContrato& Contrato = ContratoDe(Recibo);
        SCOPED_TRACE("contrato " + Contrato.Chave);
        TCentavos Proventos = 0;
        TCentavos Descontos = 0;
        for (const int Slot : SlotsProventos) {
            Proventos += Valor(Recibo, Slot);
        }
        for (const int Slot : SlotsDescontos) {
            Descontos += Valor(Recibo, Slot);
        }
        // A warned event has no line of its own but still counts in the totals, so its amount is
        // taken from the database rows. Every row of the contract with that code is added for each
        // warning.
        for (const int Codigo : Recibo.EventosAvisados) {
            AlgumAviso = true;
            for (const TEventoContrato& Evento : Contrato.Eventos) {
                if (Evento.Codigo == Codigo) {
                    (Evento.Tipo == 2 ? Descontos : Proventos) += Evento.Valor;
                }
            }
        }
        EXPECT_EQ(Valor(Recibo, 27), Proventos) << "TOTAL BRUTO (46)";
        EXPECT_EQ(Valor(Recibo, 40), Descontos) << "TOTAL DAS DEDUÇÕES (54)";
        EXPECT_EQ(Valor(Recibo, 41), Valor(Recibo, 27) - Valor(Recibo, 40)) << "LÍQUIDO A RECEBER (55)";
    }
    // Without such an event in the sample, the loop over the warnings would never run and the
    // totals would pass without testing it.
    EXPECT_TRUE(AlgumAviso) << "o exemplo mostra um evento sem linha no recibo";
}

// Looks at the database rows alone; the receipts play no part here.
TEST_F(ExemploCoerente, CadaEventoNaLinhaDoSeuSentido)
{
    ASSERT_FALSE(Contratos.empty());
    for (const TContrato& Contrato : Contratos) {
        for (const TEventoContrato& Evento : Contrato.Eventos) {
            if (Evento.Tipo < 1 || Evento.Tipo > 3 || Evento.Campo < 29) {
                continue;
            }
            const std::string& Nome = Descricao.at(Evento.Codigo);
            SCOPED_TRACE("evento " + std::to_string(Evento.Codigo) + " '" + Nome + "' na linha " +
                         std::to_string(Evento.Campo));
            EXPECT_EQ(Evento.Tipo == 2, Evento.Campo >= 47) << "descontos nas linhas 47 a 53, proventos antes";
            if (const auto Livre = TitulosLivres.find(Evento.Campo); Livre != TitulosLivres.end()) {
                EXPECT_EQ(Nome, Livre->second);
            } else {
                // A line in neither map, such as the total in 46, ends the test here, before at()
                // could throw.
                ASSERT_TRUE(SentidoDaLinha.count(Evento.Campo)) << "linha sem eventos no formulário";
                EXPECT_TRUE(std::regex_search(Minusculas(Nome), std::regex(SentidoDaLinha.at(Evento.Campo))));
            }
        }
    }
}

}  // namespace
