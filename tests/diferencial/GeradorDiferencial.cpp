/*
 * Builds a database of random termination contracts from a seed, together with the report
 * arguments to run it with and a tally of what was drawn. GerarBancoDiferencial creates the sample
 * database, puts an empty table with the main query's columns in it and points the stored query at
 * that table. TGerador then fills it contract by contract, adding the pensions, leaves and mothers
 * looked up for each. The small functions above it draw one value each, mixing plausible values
 * with NULLs, extremes and near misses. All share one TSorteio, so an added, removed or moved draw
 * changes what follows it for the same seed.
 */
#include "tests/diferencial/GeradorDiferencial.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <variant>

#include "tests/geracao/BancoGerado.h"

// Every draw is made into a variable of its own, one statement after another: the order in which a call's arguments
// are evaluated differs between compilers, and the database of a seed must not depend on which one built this.
namespace {

using TValorGerado = std::variant<std::monostate, std::int64_t, double, std::string>;
// A default variant holds its first alternative, std::monostate, which LigarValor binds as SQL
// NULL.
const TValorGerado Nulo{};

// Takes exactly one draw whatever the size of the list. An entry repeated in a list is therefore
// drawn more often: with {1, 1, 7, 0, -1, 2147483647}, 1 has two places in six.
template <typename T, std::size_t N>
const T& Escolher(TSorteio& Sorteio, const std::array<T, N>& Opcoes)
{
    return Opcoes[Sorteio.Proximo() % N];
}

// The columns of the main query, in the sample's order: the contract's first, then the event's, then what the
// template shows. The generated table has exactly these.
constexpr std::array<std::string_view, 38> Colunas = {"CodigoEmpresa",
                                                      "CodigoFuncContr",
                                                      "Complementar",
                                                      "DiasSaldoSalario",
                                                      "DiasTrab",
                                                      "CodigoSaque",
                                                      "AvosFeriasProp",
                                                      "TipoEvento",
                                                      "CampoRescisao",
                                                      "CodigoEvento",
                                                      "CodigoEstrut",
                                                      "ValorEvento",
                                                      "ReferEvento",
                                                      "DATARESC",
                                                      "CNPJEmpresa",
                                                      "NomeEmpresa",
                                                      "EnderecoEmpresa",
                                                      "BairroEmpresa",
                                                      "MunicipioEmpresa",
                                                      "UFEmpresa",
                                                      "CEPEmpresa",
                                                      "CNAEEmpresa",
                                                      "PISEmpregado",
                                                      "NomeEmpregado",
                                                      "EnderecoEmpregado",
                                                      "BairroEmpregado",
                                                      "MunicipioEmpregado",
                                                      "UFEmpregado",
                                                      "CEPEmpregado",
                                                      "CTPSEmpregado",
                                                      "CPFEmpregado",
                                                      "DataNascimento",
                                                      "RemuneracaoRescisoria",
                                                      "DataAdmissao",
                                                      "DataAviso",
                                                      "CausaAfastamento",
                                                      "CodigoAfastamento",
                                                      "CategoriaTrabalhador"};
// Places counted from 0 in Colunas: 7 to 12 belong to the event and are drawn again for each row,
// and Cabecalho fills the others. Moving a column means changing these two constants and the
// indices in Cabecalho.
constexpr std::size_t PrimeiraColunaEvento = 7;  // TipoEvento .. ReferEvento
constexpr std::size_t ColunasEvento = 6;
using TLinhaGerada = std::array<TValorGerado, Colunas.size()>;

// Structure codes: the groups the receipt looks for (the 13th salary's twelfths, those of field 32, the
// maternity-leave ones), and the sample's others with near misses of the groups.
constexpr std::array<const char*, 12> CodigosEstrutDosGrupos = {
    "05.12.01.01", "05.12.07.01", "04.01.01.01", "04.01.07.01", "04.02.01.01", "04.02.07.01",
    "05.13.01.01", "05.13.07.01", "05.15.01.01", "05.15.07.01", "04.05.01.01", "04.05.07.01"};
// The near misses differ from a group's code by very little: a blank after or before it, a last
// part one digit short, or a final letter l in place of the digit 1. A comparison that trims or
// matches loosely would take them for the real code.
constexpr std::array<const char*, 18> OutrosCodigosEstrut = {"05.16.01.01",
                                                             "01.01.01.01",
                                                             "05.14.03.01",
                                                             "05.14.01.01",
                                                             "05.14.02.01",
                                                             "01.11.01.01",
                                                             "01.04.01.01",
                                                             "01.06.01.01",
                                                             "02.01.01.01",
                                                             "02.02.01.01",
                                                             "09.02.01.01",
                                                             "05.12",
                                                             "05.13.01.01 ",
                                                             " 04.01.01.01",
                                                             "05.15.01.1",
                                                             "04.05.07.0l",
                                                             "",
                                                             "99.99.99.99"};

// Event codes: the sample's, the totals the receipt sums apart and their neighbours.
constexpr std::array<std::int64_t, 24> CodigosEvento = {101, 103,  104,  105,  107,  108,  109,  115,
                                                        130, 136,  140,  141,  145,  149,  150,  152,
                                                        900, 5020, 5021, 5022, 5023, 5019, 5024, 0};

// Values where two ways of computing tend to part: 2.675 has no exact binary form and is stored
// slightly below, so it may round to 2.67 or 2.68; 99999999.995 can gain a digit when rounded;
// -0.0 carries a sign; 4294967296.5 lies just beyond 32 bits; 1e-9 vanishes at two decimals.
constexpr std::array<double, 14> QuantiasEspeciais = {0.005,           0.015,           12.345, 2.675, 1e15,
                                                      99999999.995,    123456789012.34, -1e12,  1e-9,  -0.0,
                                                      999999999999.99, 4294967296.5,    0.1,    -0.005};

// Some names hold accented letters, which take more than one byte in UTF-8, so lengths in bytes
// and in characters differ.
constexpr std::array<const char*, 8> Nomes = {"Maria",     "José",    "Ana",   "João",
                                              "Francisca", "Antônio", "Luíza", "Carlos"};
constexpr std::array<const char*, 8> Sobrenomes = {"Silva",   "Santos", "Oliveira", "Souza",
                                                   "Pereira", "Lima",   "Ferreira", "Gonçalves"};
constexpr std::array<const char*, 6> Municipios = {
    "Contagem", "Curitiba", "Campinas", "Belo Horizonte", "São José dos Pinhais", "Porto Alegre"};
// Includes an empty text, a lone tab, quotes with a backslash, and a line too long for its column.
constexpr std::array<const char*, 9> Descricoes = {
    "Repouso remunerado",
    "Diferença salarial de acordo coletivo",
    "Prêmio \"metas\" \\ anual",
    "",
    "Vale-transporte",
    "Faltas e atrasos",
    "Descrição bem longa de uma linha do termo que não cabe na coluna do recibo",
    "\t",
    "Pensão alimentícia"};

// An amount: mostly cents of a plausible size, sometimes 0, negative, huge, a rounding edge or NULL, and rarely a
// text, which may not be a number at all (the run then fails there, and must fail alike).
TValorGerado Quantia(TSorteio& Sorteio)
{
    // Drawn before Forma, so a text takes two draws (the chance and the choice) and leaves the
    // bands below untouched.
    if (Sorteio.Chance(2)) {
        constexpr std::array<const char*, 5> Textos = {"12,50", "abc", "1.234,56", " 7", ""};
        return std::string(Escolher(Sorteio, Textos));
    }
    // One draw cut into bands: 0 to 7 give zero, 8 to 13 NULL, 14 to 23 a negative, 24 to 31 a
    // special amount, 32 to 34 an integer, and 35 to 99 ordinary cents. Each test relies on the
    // earlier ones having returned.
    const int Forma = Sorteio.Entre(0, 99);
    if (Forma < 8) {
        return 0.0;
    }
    if (Forma < 14) {
        return Nulo;
    }
    if (Forma < 24) {
        const int Centavos = Sorteio.Entre(1, 500000);
        // Drawn as whole cents and divided once, so the result is the double nearest to the
        // amount: 12345 gives -123.45.
        return -Centavos / 100.0;
    }
    if (Forma < 32) {
        return Escolher(Sorteio, QuantiasEspeciais);
    }
    if (Forma < 35) {
        // The upper limit stays below 2147483647, the largest 32-bit signed integer, so the draw
        // fits an int.
        const int Inteiro = Sorteio.Entre(0, 2000000000);
        return static_cast<std::int64_t>(Inteiro);  // a whole number stored as an integer
    }
    const int Centavos = Sorteio.Entre(1, 1500000);
    return Centavos / 100.0;
}

// A reference: days, twelfths, hours or a percentage; sometimes 0, negative, fractional, huge or NULL.
TValorGerado Referencia(TSorteio& Sorteio)
{
    // The bands are 0 to 19 for NULL, 20 to 31 for zero, 32 to 39 for a negative, 40 to 45 for a
    // special amount, 46 to 59 for halves and 60 to 99 for a whole number.
    const int Forma = Sorteio.Entre(0, 99);
    if (Forma < 20) {
        return Nulo;
    }
    if (Forma < 32) {
        return 0.0;
    }
    if (Forma < 40) {
        const int Valor = Sorteio.Entre(1, 60);
        // Converted before the sign is changed, so the value is a double and is bound as a real,
        // like the other references.
        return -static_cast<double>(Valor);
    }
    if (Forma < 46) {
        return Escolher(Sorteio, QuantiasEspeciais);
    }
    if (Forma < 60) {
        const int Metades = Sorteio.Entre(1, 200);
        // Steps of a half: 7 gives 3.5 and 8 gives 4.0, so fractional and whole references both
        // come from this band.
        return Metades / 2.0;
    }
    const int Valor = Sorteio.Entre(1, 60);
    return static_cast<double>(Valor);
}

// A field of the form: mostly 29..53, often anywhere in -2..60, now and then NULL or far out.
TValorGerado Campo(TSorteio& Sorteio)
{
    // Bands of the draw: 0 to 9 a special field, 10 to 54 one within 29..53, 55 to 92 one within
    // -2..60, 93 to 96 NULL, and 97 to 99 a distant one.
    const int Forma = Sorteio.Entre(0, 99);
    if (Forma < 10) {
        // The fields with rules of their own: the twelfths of 31 and 32, the hours of 40, 46 without a slot.
        constexpr std::array<std::int64_t, 4> Especiais = {31, 32, 40, 46};
        return Escolher(Sorteio, Especiais);
    }
    if (Forma < 55) {
        // The cast settles which alternative of the variant is held: the integer, never the
        // double.
        return static_cast<std::int64_t>(Sorteio.Entre(29, 53));
    }
    if (Forma < 93) {
        return static_cast<std::int64_t>(Sorteio.Entre(-2, 60));
    }
    if (Forma < 97) {
        return Nulo;
    }
    constexpr std::array<std::int64_t, 4> Distantes = {1000, -1000, 2147483647, -2147483647};
    return Escolher(Sorteio, Distantes);
}

TValorGerado TipoEvento(TSorteio& Sorteio)
{
    // The repeats are weights: of ten places, 1 has three and 2 has two, while 3, 4, 0, 5 and -1
    // have one each.
    constexpr std::array<std::int64_t, 10> Tipos = {1, 1, 1, 2, 2, 3, 4, 0, 5, -1};
    if (Sorteio.Chance(40)) {
        return Nulo;
    }
    return Escolher(Sorteio, Tipos);
}

TValorGerado CodigoEvento(TSorteio& Sorteio)
{
    // Codes outside the list come first; the chance of NULL is drawn only when this one fails, so
    // the number of draws differs from path to path.
    if (Sorteio.Chance(100)) {
        return static_cast<std::int64_t>(Sorteio.Entre(1, 9999));
    }
    if (Sorteio.Chance(20)) {
        return Nulo;
    }
    return Escolher(Sorteio, CodigosEvento);
}

TValorGerado CodigoEstrut(TSorteio& Sorteio)
{
    if (Sorteio.Chance(30)) {
        return Nulo;
    }
    // The codes of the groups get a chance of their own, so that they do not depend on how long
    // the other list is.
    if (Sorteio.Chance(400)) {
        return std::string(Escolher(Sorteio, CodigosEstrutDosGrupos));
    }
    return std::string(Escolher(Sorteio, OutrosCodigosEstrut));
}

// A whole number of days or twelfths in Menor..Maior, sometimes NULL, negative or beyond reason.
TValorGerado Quantidade(TSorteio& Sorteio, int Menor, int Maior)
{
    // Bands of the draw: 0 to 7 give NULL, 8 to 10 a negative of 1 to 30, 11 and 12 the largest
    // 32-bit signed integer, and 13 to 99 a value from Menor to Maior.
    const int Forma = Sorteio.Entre(0, 99);
    if (Forma < 8) {
        return Nulo;
    }
    if (Forma < 11) {
        return static_cast<std::int64_t>(-Sorteio.Entre(1, 30));
    }
    if (Forma < 13) {
        return static_cast<std::int64_t>(2147483647);
    }
    return static_cast<std::int64_t>(Sorteio.Entre(Menor, Maior));
}

std::string NomePessoa(TSorteio& Sorteio)
{
    // Each part is drawn in its own statement, which fixes the order. The two surnames are
    // independent and may be the same, as in "Ana Lima Lima".
    std::string Nome = Escolher(Sorteio, Nomes);
    Nome += " ";
    Nome += Escolher(Sorteio, Sobrenomes);
    Nome += " ";
    Nome += Escolher(Sorteio, Sobrenomes);
    return Nome;
}

// A text of the contract: usually plain, sometimes NULL, empty, long enough to be cut, or with a control character.
TValorGerado TextoContrato(TSorteio& Sorteio, const std::string& Comum)
{
    // A single draw decides the form: 0 to 3 NULL, 4 and 5 empty, 6 to 8 long, 9 with an escape
    // sequence, the rest plain. Comum does not affect the draws, so changing a text leaves the
    // rest of the seed's database as it was.
    const int Forma = Sorteio.Entre(0, 99);
    if (Forma < 4) {
        return Nulo;
    }
    if (Forma < 6) {
        return std::string();
    }
    if (Forma < 9) {
        std::string Longo;
        // Whole repeats until at least 130 bytes: "MG" with its blank takes 3, so 44 repeats give
        // 132. The blank makes the loop end even for an empty Comum.
        while (Longo.size() < 130) {
            Longo += Comum + " ";
        }
        return Longo;
    }
    if (Forma < 10) {
        return Comum + "\x1b[31m";
    }
    return Comum;
}

std::string DataAleatoria(TSorteio& Sorteio, int PrimeiroAno, int UltimoAno)
{
    const int Ano = Sorteio.Entre(PrimeiroAno, UltimoAno);
    const int Mes = Sorteio.Entre(1, 12);
    // Stops at 28 so that the day exists in every month, February included.
    const int Dia = Sorteio.Entre(1, 28);
    return Data(Ano, Mes, Dia);
}

// A date modifier of SQLite's date(): "+5 days", "-30 days".
std::string Dias(int Quantos) { return (Quantos < 0 ? "" : "+") + std::to_string(Quantos) + " days"; }

TValorGerado DataContrato(TSorteio& Sorteio, int PrimeiroAno, int UltimoAno)
{
    // A missing date is NULL, not an empty text, and then takes no draws for year, month and day.
    if (Sorteio.Chance(50)) {
        return Nulo;
    }
    return DataAleatoria(Sorteio, PrimeiroAno, UltimoAno);
}

// A contract's columns, the same on each of its rows (but for the event's), by their places in Colunas.
TLinhaGerada Cabecalho(TSorteio& Sorteio, std::int64_t Empresa, std::int64_t Contrato, const std::string& Complementar,
                       const std::string& DataRescisao)
{
    // Every place starts as NULL. Places 7 to 12 are left so for the caller, which fills them for
    // each row.
    TLinhaGerada Linha;
    Linha[0] = Empresa;
    Linha[1] = Contrato;
    Linha[2] = Complementar;
    Linha[3] = Quantidade(Sorteio, 0, 31);
    Linha[4] = Quantidade(Sorteio, 0, 31);
    constexpr std::array<std::int64_t, 5> Saques = {0, 1, 1, 4, -1};
    // Only the chosen side of the conditional is evaluated, after the chance, so a NULL takes one
    // draw and a value two.
    Linha[5] = Sorteio.Chance(50) ? Nulo : TValorGerado(Escolher(Sorteio, Saques));
    Linha[6] = Quantidade(Sorteio, 0, 12);
    // An empty DataRescisao stands for no termination date and is stored as NULL.
    Linha[13] = DataRescisao.empty() ? Nulo : TValorGerado(DataRescisao);
    // Drawn once for both addresses, so company and employee share a town unless TextoContrato
    // replaces one of them. Both draws come ahead of the texts that use them.
    const std::string Municipio = Escolher(Sorteio, Municipios);
    const std::string Pessoa = NomePessoa(Sorteio);
    Linha[14] = TextoContrato(Sorteio, "12.345.678/0001-95");
    Linha[15] = TextoContrato(Sorteio, "Empresa " + std::to_string(Empresa) + " Indústria e Comércio Ltda.");
    Linha[16] = TextoContrato(Sorteio, "Avenida Brasil, 100");
    Linha[17] = TextoContrato(Sorteio, "Centro");
    Linha[18] = TextoContrato(Sorteio, Municipio);
    Linha[19] = TextoContrato(Sorteio, "MG");
    Linha[20] = TextoContrato(Sorteio, "32210-120");
    Linha[21] = TextoContrato(Sorteio, "2599-3/99");
    Linha[22] = TextoContrato(Sorteio, "120.54321.12-3");
    Linha[23] = TextoContrato(Sorteio, Pessoa);
    Linha[24] = TextoContrato(Sorteio, "Rua Itaúna, 88");
    Linha[25] = TextoContrato(Sorteio, "Jardim América");
    Linha[26] = TextoContrato(Sorteio, Municipio);
    Linha[27] = TextoContrato(Sorteio, "PR");
    Linha[28] = TextoContrato(Sorteio, "80060-070");
    Linha[29] = TextoContrato(Sorteio, "0012345 00010-MG");
    Linha[30] = TextoContrato(Sorteio, "123.456.789-09");
    Linha[31] = DataContrato(Sorteio, 1950, 2006);
    Linha[32] = Quantia(Sorteio);
    Linha[33] = DataContrato(Sorteio, 2000, 2023);
    Linha[34] = DataContrato(Sorteio, 2023, 2025);
    Linha[35] = TextoContrato(Sorteio, "Despedida sem justa causa, pelo empregador");
    Linha[36] = TextoContrato(Sorteio, "SJ2");
    Linha[37] = TextoContrato(Sorteio, "01");
    return Linha;
}

void LigarValor(TInsercao& Insercao, const TValorGerado& Valor)
{
    // Each alternative goes to the binding of its own type; what is left is std::monostate, bound
    // as NULL. A type added to TValorGerado needs a branch here, or it would be stored as NULL.
    if (const auto* Inteiro = std::get_if<std::int64_t>(&Valor)) {
        Insercao.Int(*Inteiro);
    } else if (const auto* Real = std::get_if<double>(&Valor)) {
        Insercao.Real(*Real);
    } else if (const auto* Texto = std::get_if<std::string>(&Valor)) {
        Insercao.Texto(*Texto);
    } else {
        Insercao.Nulo();
    }
}

// Builds both lists in one pass over Colunas, so names and placeholders match in number and order.
// For two columns A and B it gives "INSERT INTO ReciboPlano (A, B) VALUES (?, ?)".
std::string InsercaoDaTabela()
{
    std::string Sql = "INSERT INTO ReciboPlano (";
    std::string Valores;
    for (const std::string_view Coluna : Colunas) {
        // Valores tells whether this is the first column, so it must be extended after this line
        // and not before.
        Sql += Valores.empty() ? "" : ", ";
        Sql += Coluna;
        Valores += Valores.empty() ? "?" : ", ?";
    }
    return Sql + ") VALUES (" + Valores + ")";
}

// Used for the tally only. A NULL field counts as outside, and so does 46, although it lies within
// 29..53.
bool ForaDoFormulario(const TValorGerado& Campo)
{
    const auto* Numero = std::get_if<std::int64_t>(&Campo);
    return Numero == nullptr || *Numero < 29 || *Numero > 53 || *Numero == 46;
}

class TGerador {
public:
    // The rows go into ReciboPlano, which the caller has to create first. The leave's dates are
    // worked out by SQLite from a reference date and a modifier, so each of them takes two
    // bindings.
    TGerador(sqlite3* Banco, std::uint64_t Semente)
        : FSorteio(Semente),
          FLinha(Banco, InsercaoDaTabela().c_str()),
          FPensao(Banco, "INSERT INTO PensaoJud VALUES (?,?,?,?,?,?)"),
          FLicenca(Banco, "INSERT INTO LicencaMaternidade VALUES (?, ?, date(?, ?), date(?, ?))"),
          FDependente(Banco, "INSERT INTO Dependente VALUES (?,?,?,?,?,?,?)")
    {
    }

    TBancoDiferencial Gerar()
    {
        TBancoDiferencial Banco;
        // From one to six contracts, a complementary termination counting as one of its own.
        const int Contratos = FSorteio.Entre(1, 6);
        // Kept outside the loop because a complementary termination reuses them. The zeros are
        // never stored: the first turn always draws a new key.
        std::int64_t Empresa = 0, Contrato = 0;
        std::string DataRescisao;
        // Starting as true keeps the first contract from being complementary; set again on each
        // turn, it also keeps two complementary ones from following each other. When it is true
        // the chance is not drawn at all.
        bool AnteriorComplementar = true;
        for (int I = 0; I < Contratos; ++I) {
            // A complementary termination follows its contract, with the same key and termination date.
            const bool Complementar = !AnteriorComplementar && FSorteio.Chance(250);
            // A new key and date are drawn only for an ordinary contract: an ordinary one for
            // company 7 followed by a complementary one gives two sets of rows with the same
            // company, contract and date, told apart by Chave.
            if (!Complementar) {
                constexpr std::array<std::int64_t, 6> Empresas = {1, 1, 7, 0, -1, 2147483647};
                Empresa = FSorteio.Chance(700) ? Escolher(FSorteio, Empresas) : FSorteio.Entre(2, 999);
                Contrato = FSorteio.Entre(1, 99999);
                DataRescisao = FSorteio.Chance(15) ? std::string() : DataAleatoria(FSorteio, 2023, 2025);
            }
            constexpr std::array<const char*, 4> MarcasComplementar = {"S", "S", "s", "2"};
            // Empty for an ordinary contract, and no draw is taken then; otherwise one of "S", "s"
            // or "2", with "S" twice as likely as each of the others.
            const std::string Chave = Complementar ? Escolher(FSorteio, MarcasComplementar) : "";
            GerarContrato(Banco.Resumo, Empresa, Contrato, Chave, DataRescisao);
            // Skipped for a complementary termination: its key is that of the contract before it,
            // which already has these rows, and a second set would double them.
            if (!Complementar) {
                GerarConsultas(Banco.Resumo, Empresa, Contrato, DataRescisao);
            }
            AnteriorComplementar = Complementar;
            Banco.Resumo.Complementares += Complementar ? 1 : 0;
        }
        Banco.Resumo.Contratos = Contratos;
        // Drawn after every row, so a change in how the parameters are drawn leaves the seed's
        // tables as they were.
        Banco.Argumentos = Parametros();
        return Banco;
    }

private:
    void GerarContrato(TResumoGerado& Resumo, std::int64_t Empresa, std::int64_t Contrato, const std::string& Chave,
                       const std::string& DataRescisao)
    {
        // Drawn even when the rows are to disagree, since the first row uses it in either case.
        const TLinhaGerada Contratual = Cabecalho(FSorteio, Empresa, Contrato, Chave, DataRescisao);
        // Now and then a contract whose rows disagree on its own columns: the receipt takes some from its first
        // row and the template shows its last.
        const bool Variavel = FSorteio.Chance(80);
        // At least one row, so every contract counted in the summary is present in the table.
        const int Linhas = FSorteio.Entre(1, 16);
        for (int L = 0; L < Linhas; ++L) {
            TLinhaGerada Linha = Variavel && L > 0 ? Cabecalho(FSorteio, Empresa, Contrato, Chave, DataRescisao)
                                                   : Contratual;
            // The event's six values take their places one statement at a time, in the order of
            // the columns; this is also the order of their draws.
            Linha[PrimeiraColunaEvento + 0] = TipoEvento(FSorteio);
            Linha[PrimeiraColunaEvento + 1] = Campo(FSorteio);
            Linha[PrimeiraColunaEvento + 2] = CodigoEvento(FSorteio);
            Linha[PrimeiraColunaEvento + 3] = CodigoEstrut(FSorteio);
            Linha[PrimeiraColunaEvento + 4] = Quantia(FSorteio);
            Linha[PrimeiraColunaEvento + 5] = Referencia(FSorteio);
            // Binds all 38 values in the order of Colunas, the order in which InsercaoDaTabela
            // wrote the placeholders.
            for (const TValorGerado& Valor : Linha) {
                LigarValor(FLinha, Valor);
            }
            FLinha.Inserir();
            ++Resumo.Linhas;
            Resumo.LinhasForaDoFormulario += ForaDoFormulario(Linha[PrimeiraColunaEvento + 1]) ? 1 : 0;
            bool ComNulo = false;
            // Looks at the event's columns only: a NULL in the contract's own columns does not
            // count the row.
            for (std::size_t C = PrimeiraColunaEvento; C < PrimeiraColunaEvento + ColunasEvento; ++C) {
                ComNulo = ComNulo || std::holds_alternative<std::monostate>(Linha[C]);
            }
            Resumo.LinhasComNulo += ComNulo ? 1 : 0;
        }
    }

    // What the receipt looks up for a contract: its pensions, maternity leaves and mother.
    void GerarConsultas(TResumoGerado& Resumo, std::int64_t Empresa, std::int64_t Contrato,
                        const std::string& DataRescisao)
    {
        // Each kind of record has its own chance, so a contract may have all of them, some or
        // none.
        if (FSorteio.Chance(300)) {
            const int Quantas = FSorteio.Entre(1, 3);
            for (int P = 0; P < Quantas; ++P) {
                constexpr std::array<double, 8> Percentuais = {20.0, 10.5, 0.0, 33.333, -5.0, 100.0, 1e6, 0.005};
                // The values are drawn into variables before the chain of bindings, so their order
                // does not hang on how the insertion is written.
                const std::string Beneficiario = NomePessoa(FSorteio);
                const std::int64_t Tipo = FSorteio.Chance(800) ? 1 : 2;
                const char* Imprimir = FSorteio.Chance(850) ? "1" : "0";
                const double Percentual = Escolher(FSorteio, Percentuais);
                // The bindings follow the order of the table's columns, since the INSERT names
                // none.
                FPensao.Int(Empresa).Int(Contrato).Texto(Beneficiario).Int(Tipo).Texto(Imprimir).Real(Percentual);
                FPensao.Inserir();
                ++Resumo.Pensoes;
            }
        }
        if (FSorteio.Chance(250)) {
            const int Quantas = FSorteio.Entre(1, 2);
            // Without a termination date the leave still has dates of its own.
            const std::string Referencia = DataRescisao.empty() ? DataAleatoria(FSorteio, 2023, 2025) : DataRescisao;
            for (int P = 0; P < Quantas; ++P) {
                // Leaves that start before, inside or after the twelve months, a few ending before they start,
                // some still running (no end).
                const int Inicio = -FSorteio.Entre(-30, 420);
                // Counted from the start of the leave, not from the reference: a start of -100 and
                // a draw of 120 give an end of +20 days, and a draw of -5 gives -105, before the
                // start.
                const int Fim = Inicio + FSorteio.Entre(-10, 240);
                const bool SemFim = FSorteio.Chance(200);
                FLicenca.Int(Empresa).Int(Contrato).Texto(Referencia).Texto(Dias(Inicio));
                // For a leave without an end the reference is bound as NULL, and SQLite's date()
                // gives NULL whenever its date is NULL.
                if (SemFim) {
                    FLicenca.Nulo();
                } else {
                    FLicenca.Texto(Referencia);
                }
                // Bound in both cases: the statement has six placeholders, and the modifier has no
                // effect beside a NULL date.
                FLicenca.Texto(Dias(Fim));
                FLicenca.Inserir();
                ++Resumo.Licencas;
            }
        }
        if (FSorteio.Chance(600)) {
            // An empty name is a text of no length here, not NULL.
            const std::string Nome = FSorteio.Chance(50) ? std::string() : NomePessoa(FSorteio);
            const std::int64_t Sexo = FSorteio.Chance(900) ? 2 : 1;
            const std::string Nascimento = DataAleatoria(FSorteio, 1940, 1990);
            FDependente.Int(Empresa).Int(Contrato).Int(1).Texto(Nome).Texto("03").Int(Sexo).Texto(Nascimento);
            FDependente.Inserir();
            // Only a dependant with Sexo 2 adds to the tally, though a row is inserted either way.
            Resumo.Maes += Sexo == 2 ? 1 : 0;
        }
    }

    // The report parameters: copies, blank zeros and the line descriptions, as a clerk sets them.
    std::vector<std::string> Parametros()
    {
        // Each parameter takes two entries, "--param" and then "name=value", as they would stand
        // on a command line.
        std::vector<std::string> Argumentos;
        const int Copias = FSorteio.Chance(750) ? 1 : FSorteio.Entre(2, 3);
        Argumentos.push_back("--param");
        Argumentos.push_back("pCopias=" + std::to_string(Copias));
        Argumentos.push_back("--param");
        Argumentos.push_back(std::string("pListarZerados=") + (FSorteio.Chance(300) ? "1" : "0"));
        constexpr std::array<const char*, 7> Linhas = {"42", "43", "44", "45", "51", "52", "53"};
        // Each line has its own chance, so the descriptions present differ from seed to seed. The
        // text drawn may be empty, which gives "pDescricao42=": a parameter that is set, but to
        // nothing.
        for (const char* Linha : Linhas) {
            if (FSorteio.Chance(500)) {
                Argumentos.push_back("--param");
                Argumentos.push_back(std::string("pDescricao") + Linha + "=" + Escolher(FSorteio, Descricoes));
            }
        }
        return Argumentos;
    }

    // The only source of chance in the class, started from the seed. Building the insertions draws
    // nothing, so the first draw is the number of contracts.
    TSorteio FSorteio;
    TInsercao FLinha;
    TInsercao FPensao;
    TInsercao FLicenca;
    TInsercao FDependente;
};

}  // namespace

TBancoDiferencial GerarBancoDiferencial(const std::string& Caminho, std::uint64_t Semente, const std::string& Script)
{
    // Checked here, not only where the file is made: a file that was there is never removed below.
    if (std::filesystem::exists(Caminho)) {
        // Raised outside the try, so the catch below, which removes the file, cannot touch one
        // that was there before.
        throw TErroGeracao(Caminho + " já existe");
    }
    try {
        TBancoDiferencial Gerado;
        {
            // The inner block ends the life of Arquivo before the result is returned. On an
            // exception, too, it is destroyed before the handler runs, so the handle is released
            // before the file is removed.
            const TBancoGerado Arquivo = CriarBancoDoExemplo(Caminho, Script);
            sqlite3* const Banco = Arquivo.get();
            // Read before the UPDATE below replaces the stored text: the new table takes its
            // columns from this query.
            const std::string Principal = ConsultaGuardada(Banco, "ReciboRescisao");
            // The main query's columns, with the types the sample gives them, and no rows of the sample.
            Executar(Banco, "CREATE TABLE ReciboPlano AS SELECT * FROM (" + Principal + ") WHERE 0");
            // From here on, whoever runs the stored query by its name gets the generated rows.
            Executar(Banco, "UPDATE ConsultaSQL SET Texto = 'SELECT * FROM ReciboPlano' WHERE Nome = 'ReciboRescisao'");
            // The generator is a temporary, destroyed at the end of this statement, so its four
            // insertions are gone before the COMMIT.
            Gerado = TGerador(Banco, Semente).Gerar();
            // No transaction is begun in this function, and SQLite refuses a COMMIT without one,
            // so CriarBancoDoExemplo has to leave one open.
            Executar(Banco, "COMMIT");
        }
        return Gerado;
    } catch (...) {
        // The overload with an error code does not throw, so a failed removal cannot take the
        // place of the exception passed on below.
        std::error_code Ignorado;
        std::filesystem::remove(Caminho, Ignorado);
        throw;
    }
}
