// The sample receipt template against the column list the sample database follows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "Apoio.h"
#include "refhost/Modelo.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string Exemplo = NRW_EXEMPLO;

struct TColunaListada {
    std::string Nome;
    bool Real = false;
    std::string Exemplo;
};

// The rows of the table in COLUNAS.md: "| `Nome` | TIPO | campo | `exemplo` |".
std::vector<TColunaListada> ColunasListadas()
{
    std::ifstream Arquivo(Exemplo + "/COLUNAS.md");
    std::vector<TColunaListada> Colunas;
    for (std::string Linha; std::getline(Arquivo, Linha);) {
        if (Linha.rfind("| `", 0) != 0) {
            continue;
        }
        std::vector<std::string> Celulas;
        for (std::size_t Inicio = 1, Fim; (Fim = Linha.find('|', Inicio)) != std::string::npos; Inicio = Fim + 1) {
            std::string Celula = Linha.substr(Inicio, Fim - Inicio);
            Celula.erase(0, Celula.find_first_not_of(' '));
            Celula.erase(Celula.find_last_not_of(' ') + 1);
            if (Celula.size() >= 2 && Celula.front() == '`' && Celula.back() == '`') {
                Celula = Celula.substr(1, Celula.size() - 2);
            }
            Celulas.push_back(Celula);
        }
        if (Celulas.size() == 4) {
            Colunas.push_back({Celulas[0], Celulas[1].rfind("REAL", 0) == 0, Celulas[3]});
        }
    }
    return Colunas;
}

// A contract row: the plug-in's columns, then the listed ones holding their examples.
TDataSetMemoria LinhaDeContrato(const std::vector<TColunaListada>& Listadas)
{
    std::vector<TColuna> Colunas{{"CodigoEmpresa", TTipoCampo::Inteiro},  {"CodigoFuncContr", TTipoCampo::Inteiro},
                                 {"Complementar", TTipoCampo::Texto},     {"DiasSaldoSalario", TTipoCampo::Inteiro},
                                 {"DiasTrab", TTipoCampo::Inteiro},       {"CodigoSaque", TTipoCampo::Inteiro},
                                 {"AvosFeriasProp", TTipoCampo::Inteiro}, {"TipoEvento", TTipoCampo::Inteiro},
                                 {"CampoRescisao", TTipoCampo::Inteiro},  {"CodigoEvento", TTipoCampo::Inteiro},
                                 {"CodigoEstrut", TTipoCampo::Texto},     {"ValorEvento", TTipoCampo::Real},
                                 {"ReferEvento", TTipoCampo::Real},       {"DATARESC", TTipoCampo::Texto}};
    TDataSetMemoria::TLinha Linha{Variant(1),  Variant(1501), Variant(""),  Variant(30),
                                  Variant(30), Variant(1),    Variant(5),   Variant(1),
                                  Variant(29), Variant(1),    Variant("05.12.01.01"),
                                  Variant(2450.75),           Variant(30.0), Variant("2024-01-31")};
    for (const TColunaListada& Listada : Listadas) {
        Colunas.push_back({Listada.Nome, Listada.Real ? TTipoCampo::Real : TTipoCampo::Texto});
        Linha.push_back(Listada.Real ? Variant(std::stod(Listada.Exemplo)) : Variant(Listada.Exemplo));
    }
    return TDataSetMemoria(std::move(Colunas), {std::move(Linha)});
}

// The receipt's parameters as the plug-in leaves them for sections 12 and 13 of a full receipt.
TParametros ParametrosDeRecibo()
{
    TParametros Parametros{{"pNomeMae", "Maria Aparecida da Conceição Pereira"}, {"pCodigoSaque", "01"},
                           {"pPercValor", "30,0000"}, {"pCopias", "1"}, {"pListarZerados", "1"}};
    for (int I = 0; I <= 41; ++I) {
        Parametros["C" + std::to_string(I)] = "    99.999.999,99";
    }
    for (const auto& [Nome, Valor] : TParametros{{"C1", "30"}, {"C3", "11"}, {"C5", "40"}, {"C8", "7"}, {"C11", "30"},
                                                 {"C16", "120:30"}, {"C38", " "}, {"C39", " "}}) {
        Parametros[Nome] = Valor;
    }
    for (const char* Descricao : {"C19", "C21", "C23", "C25", "C32", "C34", "C36"}) {
        Parametros[Descricao] = "Prêmio assiduidade";
    }
    return Parametros;
}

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
    TDataSetMemoria DataSet = LinhaDeContrato(Listadas);
};

TEST_F(ModeloExemplo, TemTodasAsSecoesDoRecibo)
{
    for (int Secao = 8; Secao <= 13; ++Secao) {
        EXPECT_TRUE(Modelo.TemSecao(Secao)) << Secao;
    }
}

TEST_F(ModeloExemplo, CabeEmOitentaColunas)
{
    ASSERT_FALSE(Listadas.empty());
    const TParametros Parametros = ParametrosDeRecibo();
    for (int Secao = 8; Secao <= 13; ++Secao) {
        for (const std::string& Linha : Modelo.Renderizar(Secao, Parametros, DataSet)) {
            EXPECT_LE(LarguraUtf8(Linha), 80u) << "seção " << Secao << ": " << Linha;
        }
    }
}

TEST_F(ModeloExemplo, UsaExatamenteAsColunasListadas)
{
    const std::string Texto = Recibo(Modelo, ParametrosDeRecibo(), DataSet, 8, 13);
    for (const TColunaListada& Listada : Listadas) {
        if (!Listada.Real && Listada.Exemplo.find('-') != 4) {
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
        Marcados["C" + std::to_string(I)] = "<C" + std::to_string(I) + ">";
    }
    for (const char* Nome : {"pNomeMae", "pCodigoSaque", "pPercValor"}) {
        Marcados[Nome] = std::string("<") + Nome + ">";
    }
    EXPECT_THAT(Recibo(Modelo, Marcados, DataSet, 8, 11), Not(HasSubstr("<C")));
    EXPECT_THAT(Recibo(Modelo, Marcados, DataSet, 8, 10), Not(HasSubstr("<pPercValor>")));
    const std::string Todo = Recibo(Modelo, Marcados, DataSet, 8, 13);
    const std::set<int> Omitidos{11, 38, 39};
    for (int I = 0; I <= 41; ++I) {
        if (Omitidos.count(I) == 0) {
            EXPECT_THAT(Todo, HasSubstr("<C" + std::to_string(I) + ">"));
        }
    }
    for (const char* Nome : {"<pNomeMae>", "<pCodigoSaque>", "<pPercValor>"}) {
        EXPECT_THAT(Todo, HasSubstr(Nome));
    }
}

}  // namespace
