// Writes a database of the host's contract for the end-to-end benchmark: the tables, the event catalogue and the
// stored queries of the sample script, and N generated terminations of ten event rows each, with judicial
// pensions, dependants and maternity leaves as a payroll installation of that size has them.
//
//   gerar_banco [--perfil relacional|plano] ARQ CONTRATOS [SCRIPT [AVISOS]]
//
// ARQ must not exist. SCRIPT is the sample script (exemplo/exemplo.sql by default); it runs whole, and its five
// sample contracts are then taken out again, so the schema and the queries have a single source. AVISOS is how many
// terminations in a thousand have the attendance bonus the run warns about (1 by default; 1000 warns on every
// contract). The same arguments always give the same database.
//
// Two shapes of data, as installations differ:
// - relacional (the default): the sample's main query joins the tables and orders the rows by contract; most
//   contracts have a mother on file, one in twenty a pension, few a maternity leave, a warning is rare;
// - plano: the main query reads one table in storage order (no ORDER BY to pay for); one contract in 3 has a
//   mother on file, one in 5 a pension, one in 11 a maternity leave; every row's structure code is one of six, so
//   one row in six asks for the maternity-leave twelfths, and 3 % of the rows are events without a receipt line.
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/geracao/BancoGerado.h"

namespace {

std::string Digitos(TSorteio& Sorteio, const char* Modelo)
{
    std::string Texto = Modelo;
    for (char& C : Texto) {
        if (C == '9') {
            C = static_cast<char>('0' + Sorteio.Entre(0, 9));
        }
    }
    return Texto;
}

double Arredondar(double Valor) { return static_cast<double>(static_cast<std::int64_t>(Valor * 100 + 0.5)) / 100; }

constexpr std::array<const char*, 8> Nomes = {"Maria",     "José",    "Ana",   "João",
                                              "Francisca", "Antônio", "Luíza", "Carlos"};
constexpr std::array<const char*, 8> Sobrenomes = {"Silva",   "Santos", "Oliveira", "Souza",
                                                   "Pereira", "Lima",   "Ferreira", "Gonçalves"};
constexpr std::array<const char*, 6> Municipios = {
    "Contagem", "Curitiba", "Campinas", "Belo Horizonte", "São José dos Pinhais", "Porto Alegre"};
constexpr std::array<const char*, 6> Estados = {"MG", "PR", "SP", "MG", "PR", "RS"};

std::string NomePessoa(TSorteio& Sorteio)
{
    return std::string(Nomes[Sorteio.Proximo() % Nomes.size()]) + " " +
           Sobrenomes[Sorteio.Proximo() % Sobrenomes.size()] + " " + Sobrenomes[Sorteio.Proximo() % Sobrenomes.size()];
}

// The termination causes of the sample, with their codes and FGTS withdrawal codes.
struct TCausa {
    const char* Texto;
    const char* Codigo;
    int Saque;
};
constexpr std::array<TCausa, 3> Causas = {{
    {"Despedida sem justa causa, pelo empregador", "SJ2", 1},
    {"Rescisão por iniciativa do empregado", "PD0", 0},
    {"Extinção normal do contrato de trabalho por prazo determinado", "FT1", 4},
}};

constexpr int Empresas = 20;

// How often, per thousand contracts, a contract has each of the things a receipt looks up.
struct TPerfil {
    bool Plano = false;
    int MaePorMil = 800;  // of the contracts that have a first dependant
    int DependentesMinimo = 0;
    int PensaoPorMil = 50;
    int LicencaPorMil = 20;  // flat profile only: of all contracts
};

constexpr TPerfil PerfilRelacional{};
constexpr TPerfil PerfilPlano{true, 333, 1, 200, 91};

struct TContagem {
    std::int64_t Contratos = 0, Eventos = 0, Pensoes = 0, Dependentes = 0, Licencas = 0;
};

TContagem Gerar(sqlite3* Banco, int Contratos, const TPerfil& Perfil, int AvisosPorMil)
{
    TSorteio Sorteio(20240531);
    TContagem Contagem;

    TInsercao Empresa(Banco, "INSERT INTO Empresa VALUES (?,?,?,?,?,?,?,?,?)");
    for (int E = 1; E <= Empresas; ++E) {
        const std::size_t Lugar = static_cast<std::size_t>(E) % Municipios.size();
        Empresa.Int(E)
            .Texto("Empresa " + std::to_string(E) + " Indústria e Comércio Ltda.")
            .Texto(Digitos(Sorteio, "99.999.999/0001-99"))
            .Texto("Avenida Brasil, " + std::to_string(100 + E))
            .Texto("Centro")
            .Texto(Municipios[Lugar])
            .Texto(Estados[Lugar])
            .Texto(Digitos(Sorteio, "99999-999"))
            .Texto(Digitos(Sorteio, "9999-9/99"))
            .Inserir();
    }

    TInsercao Contrato(Banco, "INSERT INTO Contrato VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    TInsercao Dependente(Banco, "INSERT INTO Dependente VALUES (?,?,?,?,?,?,?)");
    TInsercao Rescisao(Banco, "INSERT INTO Rescisao VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    TInsercao Evento(Banco, "INSERT INTO EventoRescisao VALUES (?,?,?,?,?,?,?)");
    TInsercao Pensao(Banco, "INSERT INTO PensaoJud VALUES (?,?,?,?,?,?)");
    TInsercao Licenca(Banco, "INSERT INTO LicencaMaternidade VALUES (?,?,?,?)");

    // Contracts run in key order through the companies; one termination in a hundred is followed by a
    // complementary one of the same contract, which is a receipt (and a contract of the count) of its own.
    int Empresa1 = 1, Funcionario = 1000;
    for (int I = 0; I < Contratos; ++I) {
        const bool Complementar = I > 0 && I % 100 == 99;
        if (!Complementar) {
            if (I > 0 && I % (Contratos / Empresas + 1) == 0) {
                ++Empresa1;
                Funcionario = 1000;
            }
            ++Funcionario;
        }
        const int Ano = 2024, Mes = Sorteio.Entre(1, 12), Dia = Sorteio.Entre(1, 28);
        const double Salario = Arredondar(1412.0 + Sorteio.Entre(0, 1200000) / 100.0);
        const int DiasSaldo = Complementar ? 0 : Dia;
        const int AvosFerias = Complementar ? 0 : Sorteio.Entre(1, 11);
        const bool Mulher = Sorteio.Chance(500);
        const TCausa& Causa = Causas[Sorteio.Proximo() % Causas.size()];

        if (!Complementar) {
            const std::size_t Lugar = Sorteio.Proximo() % Municipios.size();
            Contrato.Int(Empresa1)
                .Int(Funcionario)
                .Texto(NomePessoa(Sorteio))
                .Texto(Digitos(Sorteio, "999.99999.99-9"))
                .Texto(Digitos(Sorteio, "9999999 99999-") + Estados[Lugar])
                .Texto(Digitos(Sorteio, "999.999.999-99"))
                .Texto(Data(Sorteio.Entre(1960, 2004), Sorteio.Entre(1, 12), Sorteio.Entre(1, 28)))
                .Texto("Rua " + std::string(Sobrenomes[Sorteio.Proximo() % Sobrenomes.size()]) + ", " +
                       std::to_string(Sorteio.Entre(1, 3000)))
                .Texto("Jardim América")
                .Texto(Municipios[Lugar])
                .Texto(Estados[Lugar])
                .Texto(Digitos(Sorteio, "99999-999"))
                .Texto(Data(Sorteio.Entre(2005, 2023), Sorteio.Entre(1, 12), Sorteio.Entre(1, 28)))
                .Texto("01")
                .Real(Salario)
                .Inserir();
            // Most have a mother on file; some a father and children as well.
            const int Quantos = Sorteio.Entre(Perfil.DependentesMinimo, 3);
            for (int D = 1; D <= Quantos; ++D) {
                const bool Mae = D == 1 && Sorteio.Chance(Perfil.MaePorMil);
                Dependente.Int(Empresa1)
                    .Int(Funcionario)
                    .Int(D)
                    .Texto(NomePessoa(Sorteio))
                    .Texto(Mae || (D == 2 && !Perfil.Plano) ? "03" : "01")
                    .Int(Mae ? 2 : Sorteio.Entre(1, 2))
                    .Texto(Data(Sorteio.Entre(1940, 2023), Sorteio.Entre(1, 12), Sorteio.Entre(1, 28)))
                    .Inserir();
                ++Contagem.Dependentes;
            }
            if (Sorteio.Chance(Perfil.PensaoPorMil)) {
                const int Quantas = Sorteio.Entre(1, 3);
                for (int P = 0; P < Quantas; ++P) {
                    Pensao.Int(Empresa1)
                        .Int(Funcionario)
                        .Texto(NomePessoa(Sorteio))
                        .Int(Sorteio.Chance(800) ? 1 : 2)
                        .Texto(Sorteio.Chance(900) ? "1" : "0")
                        .Real(Sorteio.Entre(0, 60) / 2.0)
                        .Inserir();
                    ++Contagem.Pensoes;
                }
            }
        }
        // Relational: one woman in 25; flat: one contract in 11, whoever it is.
        const bool ComLicenca = !Complementar &&
                                (Perfil.Plano ? Sorteio.Chance(Perfil.LicencaPorMil) : Mulher && Sorteio.Chance(40));
        if (ComLicenca) {
            const int Inicio = Sorteio.Entre(1, Mes);
            Licenca.Int(Empresa1)
                .Int(Funcionario)
                .Texto(Data(Ano - 1, Inicio, Sorteio.Entre(1, 28)))
                .Texto(Data(Ano - 1 + (Inicio + 4) / 13, (Inicio + 3) % 12 + 1, Sorteio.Entre(1, 28)))
                .Inserir();
            ++Contagem.Licencas;
        }

        const std::string Chave = Complementar ? "S" : "";
        Rescisao.Int(Empresa1)
            .Int(Funcionario)
            .Texto(Chave)
            .Texto(Data(Ano, Mes, Dia))
            .Texto(Data(Ano, Mes == 1 ? 1 : Mes - 1, Dia))
            .Texto(Causa.Texto)
            .Texto(Causa.Codigo)
            .Int(Causa.Saque);
        if (Complementar) {
            Rescisao.Nulo();
        } else {
            Rescisao.Int(DiasSaldo);
        }
        Rescisao.Int(DiasSaldo).Int(AvosFerias).Real(Arredondar(Salario * 1.1)).Inserir();
        ++Contagem.Contratos;

        // Ten events: salary balance, 13th, vacation and its third, one of several variable earnings, the
        // social security and income tax deductions and the three totals the receipt prints.
        const double SaldoSalario = Arredondar(Salario * DiasSaldo / 30);
        const double Decimo = Arredondar(Salario * Mes / 12);
        const double Ferias = Arredondar(Salario * AvosFerias / 12);
        const double Terco = Arredondar(Ferias / 3);
        // The variable earning; the maternity-leave 13th comes with a leave and the attendance bonus, which has
        // no line on the receipt and is warned about, with AvisosPorMil terminations in a thousand.
        static constexpr std::array<int, 8> Variaveis = {130, 140, 141, 109, 132, 137, 144, 152};
        int Variavel = Variaveis[Sorteio.Proximo() % Variaveis.size()];
        if (ComLicenca) {
            Variavel = 115;
        } else if (Sorteio.Chance(AvisosPorMil)) {
            Variavel = 150;
        }
        const double ValorVariavel = Arredondar(Sorteio.Entre(5000, 300000) / 100.0);
        const double Bruto = SaldoSalario + Decimo + Ferias + Terco + (Variavel == 152 ? 0 : ValorVariavel);
        const double Inss = Arredondar(Bruto * 0.09);
        const double Irrf = Arredondar(Bruto * 0.075);
        const double Descontos = Inss + Irrf + (Variavel == 152 ? ValorVariavel : 0);
        struct TLinha {
            int Codigo;
            double Valor;
            double Referencia;  // < 0 for none
        };
        const std::array<TLinha, 10> Linhas = {{
            {101, SaldoSalario, static_cast<double>(DiasSaldo)},
            {103, Decimo, static_cast<double>(Mes)},
            {107, Ferias, static_cast<double>(AvosFerias)},
            {108, Terco, -1},
            {Variavel, ValorVariavel, Variavel == 140 || Variavel == 141 ? Sorteio.Entre(1, 40) / 2.0 : -1},
            {5101, Inss, 9},
            {5103, Irrf, 7.5},
            {5021, Arredondar(Bruto), -1},
            {5023, Arredondar(Descontos), -1},
            {5020, Arredondar(Bruto - Descontos), -1},
        }};
        int Sequencia = 0;
        for (const TLinha& Linha : Linhas) {
            Evento.Int(Empresa1).Int(Funcionario).Texto(Chave).Int(++Sequencia).Int(Linha.Codigo).Real(Linha.Valor);
            if (Linha.Referencia < 0) {
                Evento.Nulo();
            } else {
                Evento.Real(Linha.Referencia);
            }
            Evento.Inserir();
            ++Contagem.Eventos;
        }
    }
    return Contagem;
}

// The flat shape: the main query's rows, in its order, become one table that the main query then reads in storage
// order. Structure codes and the events without a receipt line are spread by a hash of the row, so the same size
// always gives the same rows.
void Achatar(sqlite3* Banco)
{
    const std::string Principal = ConsultaGuardada(Banco, "ReciboRescisao");
    Executar(Banco, "CREATE TABLE ReciboPlano AS " + Principal);
    Executar(Banco,
             "UPDATE ReciboPlano SET CodigoEstrut = CASE (rowid * 2654435761 / 128) % 6"
             " WHEN 0 THEN '05.12.01.01' WHEN 1 THEN '05.13.01.01' WHEN 2 THEN '05.15.01.01'"
             " WHEN 3 THEN '01.01.01.01' WHEN 4 THEN '01.04.01.01' ELSE '02.01.01.01' END");
    Executar(Banco,
             "UPDATE ReciboPlano SET TipoEvento = 1, CampoRescisao = 0"
             " WHERE (rowid * 2246822519 / 64) % 100 < 3");
    Executar(Banco, "UPDATE ConsultaSQL SET Texto = 'SELECT * FROM ReciboPlano' WHERE Nome = 'ReciboRescisao'");
    // The joined tables stay for the lookups; the events are read from the flat table only.
    Executar(Banco, "DELETE FROM EventoRescisao");
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> Argumentos(argv + 1, argv + argc);
    const TPerfil* Perfil = &PerfilRelacional;
    if (Argumentos.size() >= 2 && Argumentos[0] == "--perfil") {
        if (Argumentos[1] == "plano") {
            Perfil = &PerfilPlano;
        } else if (Argumentos[1] != "relacional") {
            std::cerr << "gerar_banco: perfil desconhecido '" << Argumentos[1] << "' (relacional ou plano)\n";
            return 2;
        }
        Argumentos.erase(Argumentos.begin(), Argumentos.begin() + 2);
    }
    if (Argumentos.size() < 2 || Argumentos.size() > 4) {
        std::cerr << "uso: gerar_banco [--perfil relacional|plano] ARQ CONTRATOS [SCRIPT [AVISOS]]\n";
        return 2;
    }
    const std::string Caminho = Argumentos[0];
    const int Contratos = std::stoi(Argumentos[1]);
    const std::string Script = Argumentos.size() >= 3 ? Argumentos[2] : NRW_EXEMPLO_SQL;
    const int AvisosPorMil = Argumentos.size() == 4 ? std::stoi(Argumentos[3]) : 1;
    if (std::filesystem::exists(Caminho)) {
        std::cerr << "gerar_banco: " << Caminho << " já existe\n";
        return 2;
    }
    const auto Inicio = std::chrono::steady_clock::now();
    try {
        const TBancoGerado Arquivo = CriarBancoDoExemplo(Caminho, Script);
        sqlite3* const Banco = Arquivo.get();
        const TContagem Contagem = Gerar(Banco, Contratos, *Perfil, AvisosPorMil);
        if (Perfil->Plano) {
            Achatar(Banco);
        }
        Executar(Banco, "COMMIT");
        // Statistics for the planner, as a maintained installation has them.
        Executar(Banco, "ANALYZE");
        const double Segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - Inicio).count();
        std::cout << Caminho << ": " << Contagem.Contratos << " rescisões, " << Contagem.Eventos << " eventos, "
                  << Contagem.Pensoes << " pensões, " << Contagem.Dependentes << " dependentes, " << Contagem.Licencas
                  << " licenças (" << Segundos << " s)\n";
    } catch (const std::exception& Erro) {
        // The database is closed by now: what was written of it goes.
        std::filesystem::remove(Caminho);
        std::cerr << "gerar_banco: " << Erro.what() << '\n';
        return 1;
    }
    return 0;
}
