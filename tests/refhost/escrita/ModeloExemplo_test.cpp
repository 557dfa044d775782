// The sample receipt template against the column list the sample database follows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <utility>

#include "Apoio.h"
#include "refhost/leiaute/Modelo.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A std::string, so that file names can be added with +.
const std::string Exemplo = NRW_EXEMPLO;

// One listed column. The example is kept as text even for a real column, where std::stod must be
// able to read it.
struct TColunaListada {
    std::string Nome;
    bool Real = false;
    std::string Exemplo;
};

// The rows of the table in COLUNAS.md: "| `Nome` | TIPO | campo | `exemplo` |".
std::vector<TColunaListada> ColunasListadas()
{
    // A file that cannot be opened gives an empty list, not an error; the width test asserts that
    // the list has entries for this reason.
    std::ifstream Arquivo(Exemplo + "/COLUNAS.md");
    std::vector<TColunaListada> Colunas;
    for (std::string Linha; std::getline(Arquivo, Linha);) {
        // Only rows whose first cell opens with a backquote describe a column.
        if (Linha.rfind("| `", 0) != 0) {
            continue;
        }
        std::vector<std::string> Celulas;
        // Starts after the leading bar and closes a cell at each following one, so what comes
        // after the last bar is dropped: "| `A` | REAL | x | `1.5` |" gives A, REAL, x and 1.5.
        for (std::size_t Inicio = 1, Fim; (Fim = Linha.find('|', Inicio)) != std::string::npos; Inicio = Fim + 1) {
            std::string Celula = Linha.substr(Inicio, Fim - Inicio);
            // A cell of blanks alone finds no other character, and the two erasures then leave it
            // empty.
            Celula.erase(0, Celula.find_first_not_of(' '));
            Celula.erase(Celula.find_last_not_of(' ') + 1);
            // The length check keeps a single backquote from passing as both the opening and the
            // closing one.
            if (Celula.size() >= 2 && Celula.front() == '`' && Celula.back() == '`') {
                Celula = Celula.substr(1, Celula.size() - 2);
            }
            Celulas.push_back(Celula);
        }
        // A bar inside an example would make a fifth cell, and the row would be left out.
        if (Celulas.size() == 4) {
            // The type is matched by its beginning, so words after REAL do not matter. The third
            // cell is not used.
            Colunas.push_back({Celulas[0], Celulas[1].rfind("REAL", 0) == 0, Celulas[3]});
        }
    }
    return Colunas;
}

// Dates are told by their first hyphen, at index 4 as in "2024-01-31". An earlier hyphen, or none,
// makes the example ordinary text.
bool EhData(const TColunaListada& Listada) { return Listada.Exemplo.find('-') == 4; }

// A contract row: the plug-in's columns, then the listed ones holding their examples, or, given TextoLongo, every
// listed text that is not a date holding it.
TDataSetMemoria LinhaDeContrato(const std::vector<TColunaListada>& Listadas, const std::string& TextoLongo = "")
{
    // Columns and values are matched by position: a column added here needs its value at the same
    // place in the row below, ahead of the listed ones.
    std::vector<TColuna> Colunas{{"CodigoEmpresa", TTipoCampo::Inteiro},  {"CodigoFuncContr", TTipoCampo::Inteiro},
                                 {"Complementar", TTipoCampo::Texto},     {"DiasSaldoSalario", TTipoCampo::Inteiro},
                                 {"DiasTrab", TTipoCampo::Inteiro},       {"CodigoSaque", TTipoCampo::Inteiro},
                                 {"AvosFeriasProp", TTipoCampo::Inteiro}, {"TipoEvento", TTipoCampo::Inteiro},
                                 {"CampoRescisao", TTipoCampo::Inteiro},  {"CodigoEvento", TTipoCampo::Inteiro},
                                 {"CodigoEstrut", TTipoCampo::Texto},     {"ValorEvento", TTipoCampo::Real},
                                 {"ReferEvento", TTipoCampo::Real},       {"DATARESC", TTipoCampo::Texto}};
    TDataSetMemoria::TLinha Linha{Variant(1),
                                  Variant(1501),
                                  Variant(""),
                                  Variant(30),
                                  Variant(30),
                                  Variant(1),
                                  Variant(5),
                                  Variant(1),
                                  Variant(29),
                                  Variant(1),
                                  Variant("05.12.01.01"),
                                  Variant(2450.75),
                                  Variant(30.0),
                                  Variant("2024-01-31")};
    for (const TColunaListada& Listada : Listadas) {
        Colunas.push_back({Listada.Nome, Listada.Real ? TTipoCampo::Real : TTipoCampo::Texto});
        // Numbers and dates keep their examples even in the long row, because the template formats
        // them and a long name is neither.
        const bool Longo = !TextoLongo.empty() && !Listada.Real && !EhData(Listada);
        Linha.push_back(Listada.Real ? Variant(std::stod(Listada.Exemplo))
                                     : Variant(Longo ? TextoLongo : Listada.Exemplo));
    }
    return TDataSetMemoria(std::move(Colunas), {std::move(Linha)});
}

// The receipt's parameters as the plug-in leaves them for sections 12 and 13 of a full receipt.
TParametros ParametrosDeRecibo()
{
    TParametros Parametros{{"pNomeMae", "Maria Aparecida da Conceição Pereira"},
                           {"pCodigoSaque", "01"},
                           {"pPercValor", "30,0000"},
                           {"pCopias", "1"},
                           {"pListarZerados", "1"}};
    // Each slot first gets a wide amount, four blanks and 13 characters, and the slots that hold
    // something else are overwritten below. The order matters: run last, this loop would wipe out
    // the quantities and titles.
    for (int I = 0; I <= 41; ++I) {
        Parametros["C" + std::to_string(I)] = "    99.999.999,99";
    }
    // Quantities are short, and one of them is in hours and minutes. C38 and C39 are blank here
    // and have no box in the table of fields further down.
    for (const auto& [Nome, Valor] : TParametros{{"C1", "30"},
                                                 {"C3", "11"},
                                                 {"C5", "1"},
                                                 {"C8", "7"},
                                                 {"C11", "30"},
                                                 {"C16", "120:30"},
                                                 {"C38", " "},
                                                 {"C39", " "}}) {
        Parametros[Nome] = Valor;
    }
    for (const char* Descricao : {"C19", "C21", "C23", "C25", "C32", "C34", "C36"}) {
        Parametros[Descricao] = "Prêmio assiduidade";
    }
    return Parametros;
}

// Joins the lines of sections De to Ate, both included, so that a check can span a line break.
std::string Recibo(const TModelo& Modelo, const TParametros& Parametros, const TDataSet& DataSet, int De, int Ate)
{
    std::string Texto;
    for (int Secao = De; Secao <= Ate; ++Secao) {
        for (const std::string& Linha : Modelo.Renderizar(Secao, Parametros, DataSet)) {
            Texto += Linha + "\n";
        }
    }
    return Texto;
}

class ModeloExemplo : public ::testing::Test {
protected:
    TModelo Modelo = TModelo::Carregar(Exemplo + "/recibo.modelo");
    std::vector<TColunaListada> Listadas = ColunasListadas();
    // Built from the list, which must therefore be declared before it.
    TDataSetMemoria DataSet = LinhaDeContrato(Listadas);
};

TEST_F(ModeloExemplo, TemTodasAsSecoesDoRecibo)
{
    // The text writer prints nothing for a section the template lacks, so a missing one would
    // otherwise pass in silence.
    for (int Secao = 8; Secao <= 13; ++Secao) {
        EXPECT_TRUE(Modelo.TemSecao(Secao)) << Secao;
    }
}

// 120 characters, accents included: longer than any column of the receipt.
const std::string NomeLongo =
    "Companhia Metalúrgica e de Comércio de Peças, Ferragens e Acessórios Automotivos "
    "do Vale do Paraíba e da Região Sul S.A.";

TEST_F(ModeloExemplo, CabeEmOitentaColunasTambemComTextosLongos)
{
    // With no listed columns, the long row would have no long text from the contract to test.
    ASSERT_FALSE(Listadas.empty());
    // Counted in characters; size() would count two bytes for each accented letter.
    ASSERT_EQ(LarguraUtf8(NomeLongo), 120u);
    TParametros Longos = ParametrosDeRecibo();
    for (const char* Nome :
         {"pNomeMae", "pCodigoSaque", "pPercValor", "C19", "C21", "C23", "C25", "C32", "C34", "C36"}) {
        Longos[Nome] = NomeLongo;
    }
    // A shorter title than the rest, so the cut checked at the end falls in a text that differs
    // from the company's name.
    Longos["C21"] = "Diferença salarial de acordo coletivo";
    const TDataSetMemoria LinhaLonga = LinhaDeContrato(Listadas, NomeLongo);
    struct TCaso {
        const char* Descricao;
        const TParametros& Parametros;
        const TDataSet& Linha;
    };
    // The plain examples show that ordinary data fits, and the long texts that the template cuts
    // what does not.
    for (const TCaso& Caso : {TCaso{"exemplos", ParametrosDeRecibo(), DataSet}, TCaso{"longos", Longos, LinhaLonga}}) {
        for (int Secao = 8; Secao <= 13; ++Secao) {
            for (const std::string& Linha : Modelo.Renderizar(Secao, Caso.Parametros, Caso.Linha)) {
                EXPECT_LE(LarguraUtf8(Linha), 80u) << Caso.Descricao << ", seção " << Secao << ": " << Linha;
            }
        }
    }
    // What is cut keeps its beginning and says it was cut.
    const std::string Texto = Recibo(Modelo, Longos, LinhaLonga, 8, 13);
    // The first name is cut to 21 characters and the second to 55; with an ellipsis each and a
    // blank between them the line takes 22 + 1 + 56 = 79 columns.
    EXPECT_THAT(Texto, HasSubstr("02 Razão social/Nome\n"
                                 "Companhia Metalúrgica… Companhia Metalúrgica e de Comércio de Peças, Ferragens…\n"));
    EXPECT_THAT(Texto, HasSubstr("43 Diferença salarial…"));
    // An amount must come out whole, since a cut one would read as another number.
    EXPECT_THAT(Texto, HasSubstr("99.999.999,99"));
}

TEST_F(ModeloExemplo, UsaExatamenteAsColunasListadas)
{
    const std::string Texto = Recibo(Modelo, ParametrosDeRecibo(), DataSet, 8, 13);
    for (const TColunaListada& Listada : Listadas) {
        // Numbers and dates do not appear as listed, because the template rewrites them:
        // 2024-01-31 becomes 31/01/2024. They are looked for below in their printed form.
        if (!Listada.Real && !EhData(Listada)) {
            EXPECT_THAT(Texto, HasSubstr(Listada.Exemplo)) << Listada.Nome << " não aparece no recibo";
        }
    }
    EXPECT_THAT(Texto, HasSubstr("2.450,75"));    // RemuneracaoRescisoria
    EXPECT_THAT(Texto, HasSubstr("04/03/2019"));  // DataAdmissao
    EXPECT_THAT(Texto, HasSubstr("14/07/1985"));  // DataNascimento
    EXPECT_THAT(Texto, HasSubstr("02/01/2024"));  // DataAviso
    EXPECT_THAT(Texto, HasSubstr("31/01/2024"));  // DATARESC
}

// Each value may appear only in the sections printed after the plug-in has set it for the receipt.
TEST_F(ModeloExemplo, ValoresSoDepoisDeDefinidos)
{
    TParametros Marcados;
    for (int I = 0; I <= 41; ++I) {
        // The closing bracket tells the marks apart: a search for <C1> does not find <C12>.
        Marcados["C" + std::to_string(I)] = "<C" + std::to_string(I) + ">";
    }
    for (const char* Nome : {"pNomeMae", "pCodigoSaque", "pPercValor"}) {
        Marcados[Nome] = std::string("<") + Nome + ">";
    }
    // "<C" does not occur in <pCodigoSaque>, so only slots can trip this check.
    EXPECT_THAT(Recibo(Modelo, Marcados, DataSet, 8, 11), Not(HasSubstr("<C")));
    // Section 11 is left out of the range: the percentage may appear from there on, one section
    // before the slots.
    EXPECT_THAT(Recibo(Modelo, Marcados, DataSet, 8, 10), Not(HasSubstr("<pPercValor>")));
    const std::string Todo = Recibo(Modelo, Marcados, DataSet, 8, 13);
    // The template may leave these two out, so their absence is not a failure.
    const std::set<int> Omitidos{38, 39};
    for (int I = 0; I <= 41; ++I) {
        if (Omitidos.count(I) == 0) {
            EXPECT_THAT(Todo, HasSubstr("<C" + std::to_string(I) + ">"));
        }
    }
    for (const char* Nome : {"<pNomeMae>", "<pCodigoSaque>", "<pPercValor>"}) {
        EXPECT_THAT(Todo, HasSubstr(Nome));
    }
}

// The field of the termination form beside which each receipt value belongs: the amounts of the fields the
// plug-in sums into a slot, the quantities beside 30, 31, 32, 34, 36 and 40, the titles of the free lines, the
// totals 46, 54 and 55.
constexpr std::pair<int, int> CampoDoSlot[] = {
    {0, 29},  {1, 30},  {2, 30},  {3, 31},  {4, 31},  {5, 32},  {6, 32},  {7, 33},  {8, 34},  {9, 34},
    {10, 35}, {11, 36}, {12, 36}, {13, 37}, {14, 38}, {15, 39}, {16, 40}, {17, 40}, {18, 41}, {19, 42},
    {20, 42}, {21, 43}, {22, 43}, {23, 44}, {24, 44}, {25, 45}, {26, 45}, {27, 46}, {28, 47}, {29, 48},
    {30, 49}, {31, 50}, {32, 51}, {33, 51}, {34, 52}, {35, 52}, {36, 53}, {37, 53}, {40, 54}, {41, 55},
};

// Every value is printed in the box that starts with its field's number: a box runs from "NN " at the start of a
// line or after two blanks up to the next such number.
TEST_F(ModeloExemplo, CadaValorAoLadoDoNumeroDoSeuCampo)
{
    // Starts from real-looking values so that the lines are laid out as in a receipt, then
    // replaces the slots with marks that can be found again.
    TParametros Marcados = ParametrosDeRecibo();
    for (int I = 0; I <= 41; ++I) {
        Marcados["C" + std::to_string(I)] = "<C" + std::to_string(I) + ">";
    }
    std::map<int, int> Achados;  // slot -> the field number of the box it was printed in
    const std::regex Caixa(R"((?:^|  )(\d\d) )");
    const std::regex Marca(R"(<C(\d+)>)");
    for (int Secao = 12; Secao <= 13; ++Secao) {
        for (const std::string& Linha : Modelo.Renderizar(Secao, Marcados, DataSet)) {
            std::vector<std::pair<std::size_t, int>> Inicios;  // where each box starts, and its number
            for (auto I = std::sregex_iterator(Linha.begin(), Linha.end(), Caixa); I != std::sregex_iterator(); ++I) {
                // The position is that of the number itself, not of the two blanks that may come
                // before it.
                Inicios.emplace_back(static_cast<std::size_t>(I->position(1)), std::stoi((*I)[1]));
            }
            for (auto I = std::sregex_iterator(Linha.begin(), Linha.end(), Marca); I != std::sregex_iterator(); ++I) {
                const auto Posicao = static_cast<std::size_t>(I->position());
                int Campo = 0;
                for (const auto& [Inicio, Numero] : Inicios) {
                    // The starts are in ascending order, so the last one before the mark wins:
                    // with box 29 at 0 and box 30 at 40, a mark at 52 belongs to 30. A mark ahead
                    // of the first box gets 0. Both positions count bytes of the same line, so
                    // accents do not upset the comparison.
                    Campo = Inicio < Posicao ? Numero : Campo;
                }
                // A slot printed more than once keeps the last box it was found in.
                Achados[std::stoi((*I)[1])] = Campo;
            }
        }
    }
    for (const auto& [Slot, Campo] : CampoDoSlot) {
        // count comes first because operator[] would add a missing slot with field 0; -1 shows in
        // the failure that the slot was not printed at all.
        EXPECT_EQ(Achados.count(Slot) != 0 ? Achados[Slot] : -1, Campo) << "C" << Slot;
    }
}

}  // namespace
