/*
 * Compares what a run will read with what the database describes, and gathers the mismatches as
 * messages in a TProblemas. VerificarBanco drives the database checks: the main query's
 * description goes to VerificarPrincipal when there is one, while the dependent query and the
 * lookup tables are checked either way. The calls that ask the database for a description go
 * through Tentar, so an Exception becomes one more message and the next check still runs.
 * ValoresDaConsulta and AvisosParametrosSemUso work from the same kind of description.
 * CarregarModeloDaImpressao keeps no list and throws instead.
 */
#include "refhost/VerificacaoPrevia.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "platform/Texto.h"
#include "refhost/NomeParecido.h"
#include "refhost/ParametrosRelatorio.h"
#include "refhost/arquivos/Caminhos.h"
#include "refhost/dados/ContratoBanco.h"
#include "refhost/dados/Nomes.h"
#include "refhost/escrita/Formatos.h"

namespace {

// The pieces of a message one after the other, in one allocation.
std::string Juntar(std::initializer_list<std::string_view> Pedacos)
{
    // The sizes are summed first so that the appends below never reallocate. The pieces are only
    // views: temporaries such as std::to_string(...) in a caller's list last until the full call
    // expression ends, which is long enough because the result owns its text.
    std::size_t Tamanho = 0;
    for (const std::string_view Pedaco : Pedacos) {
        Tamanho += Pedaco.size();
    }
    std::string Texto;
    Texto.reserve(Tamanho);
    for (const std::string_view Pedaco : Pedacos) {
        Texto += Pedaco;
    }
    return Texto;
}

bool Contem(const std::vector<std::string>& Nomes, std::string_view Nome)
{
    return std::any_of(Nomes.begin(), Nomes.end(), [&](const std::string& N) { return IgualIgnorandoCaixa(N, Nome); });
}

void VerificarPrincipal(const std::string& Consulta, const TDescricaoConsulta& Principal, const TModelo* Modelo,
                        const TFormulario* Formulario, const std::map<std::string, std::string>& Parametros,
                        TProblemas& Problemas)
{
    const std::string Nome = Citado(Consulta);
    for (const std::string& SemNome : Principal.ParametrosSemNome) {
        Problemas.Anotar(Juntar({"A consulta ", Nome, " tem o parâmetro '", SemNome,
                                 "', sem nome; use parâmetros com nome (:pNome), que recebem os valores de --param."}));
    }
    for (const std::string& Parametro : Principal.Parametros) {
        // Only the presence of a name counts, so a parameter given with an empty value passes.
        // ValoresDaConsulta matches names in the same way, so a parameter accepted here finds its
        // value there.
        const bool TemValor = std::any_of(Parametros.begin(), Parametros.end(),
                                          [&](const auto& Par) { return IgualIgnorandoCaixa(Par.first, Parametro); });
        if (!TemValor) {
            Problemas.Anotar(Juntar({"A consulta ", Nome, " pede o parâmetro ", Parametro,
                                     ", que não tem valor: dê-o com --param ", Parametro, "=VALOR."}));
        }
    }
    for (const TColunaLida& Coluna : ColunasLidasPeloRecibo) {
        if (Contem(Principal.Colunas, Coluna.Nome)) {
            continue;
        }
        // A column without a substitute is a problem as soon as it is missing; one with a
        // substitute only when both are. If A may be replaced by B, a query that returns just B
        // passes.
        if (Coluna.Substituta.empty()) {
            Problemas.Anotar(Juntar({"A consulta ", Nome, " não tem a coluna ", Coluna.Nome, ", que o recibo lê."}));
        } else if (!Contem(Principal.Colunas, Coluna.Substituta)) {
            Problemas.Anotar(Juntar({"A consulta ", Nome, " não tem a coluna ", Coluna.Nome, " nem ", Coluna.Substituta,
                                     ", que o recibo lê em seu lugar."}));
        }
    }
    if (Modelo != nullptr) {
        for (const TModelo::TReferencia& Coluna : Modelo->Colunas()) {
            if (!Contem(Principal.Colunas, Coluna.Nome)) {
                Problemas.Anotar(Juntar({"modelo '", Modelo->Nome(), "', linha ", std::to_string(Coluna.Linha),
                                         ": a coluna '", Coluna.Nome, "' não existe na consulta ", Nome}));
            }
        }
    }
    if (Formulario != nullptr) {
        for (const TModelo::TReferencia& Coluna : Formulario->Colunas()) {
            if (!Contem(Principal.Colunas, Coluna.Nome)) {
                Problemas.Anotar(Juntar({"formulário '", Formulario->Nome(), "', linha ", std::to_string(Coluna.Linha),
                                         ": a coluna '", Coluna.Nome, "' não existe na consulta ", Nome}));
            }
        }
    }
}

void VerificarDependente(TBanco& Banco, TProblemas& Problemas)
{
    const std::string Consulta(ConsultaDependente);
    const auto Dependente = Problemas.Tentar([&] { return Banco.DescreverConsulta(Consulta); });
    // Tentar has already noted the failure, and there is no description to read below.
    if (!Dependente) {
        return;
    }
    const std::string Nome = Citado(Consulta);
    std::string Dados;
    for (std::size_t I = 0; I < ParametrosDependente.size(); ++I) {
        // Builds the list for the messages: names a, b and c give ":a, :b e :c", and a single name
        // gives ":a". The last separator is picked by I + 1, and the first name takes none.
        Dados += I == 0 ? "" : (I + 1 == ParametrosDependente.size() ? " e " : ", ");
        Dados += ':';
        Dados += ParametrosDependente[I];
    }
    // The count is checked rather than a name, because the receipt takes this value by its
    // position in the row.
    if (Dependente->Colunas.size() < static_cast<std::size_t>(ColunasMinimasDependente)) {
        Problemas.Anotar("A consulta " + Nome + " tem " + std::to_string(Dependente->Colunas.size()) +
                         " coluna(s); o recibo lê o nome da mãe da segunda.");
    }
    for (const std::string& SemNome : Dependente->ParametrosSemNome) {
        Problemas.Anotar(
            Juntar({"A consulta ", Nome, " tem o parâmetro '", SemNome, "', sem nome; o recibo dá só ", Dados, "."}));
    }
    for (const std::string& Parametro : Dependente->Parametros) {
        // The names allowed here are the fixed ones the receipt supplies, not those of --param.
        // The check goes one way: a supplied name the query does not use is no problem.
        const bool Dado =
            std::any_of(ParametrosDependente.begin(), ParametrosDependente.end(),
                        [&](std::string_view Esperado) { return IgualIgnorandoCaixa(Esperado, Parametro); });
        if (!Dado) {
            Problemas.Anotar(Juntar(
                {"A consulta ", Nome, " pede o parâmetro ", Parametro, ", que o recibo não dá (dá ", Dados, ")."}));
        }
    }
}

void VerificarTabelas(TBanco& Banco, TProblemas& Problemas)
{
    for (const TTabelaLida& Tabela : TabelasLidas) {
        const std::string Nome(Tabela.Nome);
        const std::string Leitor(Tabela.Leitor);
        const auto Colunas = Problemas.Tentar([&] { return Banco.ColunasDaTabela(Nome); });
        if (!Colunas) {
            continue;
        }
        // An empty column list is taken to mean that the table does not exist. Moving on to the
        // next table gives one message instead of one for each column.
        if (Colunas->empty()) {
            Problemas.Anotar(
                Juntar({"O banco de dados ", Banco.NomeBanco(), " não tem a tabela ", Nome, ", que ", Leitor, " lê."}));
            continue;
        }
        for (const std::string_view Coluna : Tabela.Colunas) {
            // An empty entry names no column; without this test it would be reported as a missing
            // one.
            if (!Coluna.empty() && !Contem(*Colunas, Coluna)) {
                Problemas.Anotar(Juntar({"A tabela ", Nome, " não tem a coluna ", Coluna, ", que ", Leitor, " lê."}));
            }
        }
    }
}

}  // namespace

// The whole text is compared, so messages that differ only in a line number are both kept.
// Searching the vector, rather than using a set, preserves the order in which problems were found.
void TProblemas::Anotar(const std::string& Problema)
{
    // Two queries of a database without ConsultaSQL fail alike: the user is told once.
    if (std::find(FLista.begin(), FLista.end(), Problema) == FLista.end()) {
        FLista.push_back(Problema);
    }
}

// Meant for a list that is not empty: with none it would announce 0 problems. The text says that
// nothing was written, so it must be used before any output is made.
std::string TProblemas::Mensagem() const
{
    if (FLista.size() == 1) {
        return FLista.front();
    }
    std::string Texto = std::to_string(FLista.size()) + " problemas impedem a impressão; nada foi escrito:";
    for (const std::string& Problema : FLista) {
        Texto += "\n  - " + Problema;
    }
    return Texto;
}

TModelo CarregarModeloDaImpressao(const std::optional<std::string>& Caminho, const std::string& Formato)
{
    // Both conditions are needed: a template named explicitly is loaded and checked whatever the
    // format, and only a format that does not use one, with no path given, gets the empty template
    // without touching a file.
    if (!Caminho && LeiauteDoFormato(Formato) != TLeiaute::Modelo) {
        return TModelo::DeTexto("", "(sem modelo)");
    }
    const std::string Arquivo = Caminho.value_or(ModeloPadrao());
    TModelo Modelo = TModelo::Carregar(Arquivo);
    if (Modelo.SemSecoes()) {
        throw Exception("modelo '" + Arquivo + "': não tem nenhuma seção ([secao N]), e nada seria impresso");
    }
    return Modelo;
}

std::optional<TDescricaoConsulta> VerificarBanco(TBanco& Banco, const std::string& Consulta, const TModelo* Modelo,
                                                 const TFormulario* Formulario,
                                                 const std::map<std::string, std::string>& Parametros,
                                                 TProblemas& Problemas)
{
    auto Principal = Problemas.Tentar([&] { return Banco.DescreverConsulta(Consulta); });
    // The checks after this one do not depend on the main query, so they run even when it could
    // not be described.
    if (Principal) {
        VerificarPrincipal(Consulta, *Principal, Modelo, Formulario, Parametros, Problemas);
    }
    VerificarDependente(Banco, Problemas);
    VerificarTabelas(Banco, Problemas);
    return Principal;
}

std::vector<std::pair<std::string, std::string>> ValoresDaConsulta(const TDescricaoConsulta& Principal,
                                                                   const std::map<std::string, std::string>& Parametros)
{
    std::vector<std::pair<std::string, std::string>> Valores;
    // Each pair keeps the query's spelling with the given value: a query asking for pCopias and a
    // map holding pcopias=3 give {pCopias, 3}. If two keys differ only in case, the first in map
    // order wins, so PCOPIAS comes before pcopias. A parameter without a value is left out, not
    // passed as empty.
    for (const std::string& Parametro : Principal.Parametros) {
        const auto Achado = std::find_if(Parametros.begin(), Parametros.end(),
                                         [&](const auto& Par) { return IgualIgnorandoCaixa(Par.first, Parametro); });
        if (Achado != Parametros.end()) {
            Valores.emplace_back(Parametro, Achado->second);
        }
    }
    return Valores;
}

std::vector<std::string> AvisosParametrosSemUso(const std::vector<std::pair<std::string, std::string>>& Dados,
                                                const std::string& Consulta, const TDescricaoConsulta& Principal,
                                                const TModelo& Modelo, const TFormulario& Formulario)
{
    // The receipt reads its parameters by their exact names; the query and the template, without regard to case.
    const std::map<std::string, std::string> DoRecibo = ParametrosPadrao();
    // Template and form names share one list, since the warning does not tell them apart.
    std::vector<std::string> NoModelo;
    for (const TModelo::TReferencia& Parametro : Modelo.Parametros()) {
        NoModelo.push_back(Parametro.Nome);
    }
    for (const TModelo::TReferencia& Parametro : Formulario.Parametros()) {
        NoModelo.push_back(Parametro.Nome);
    }
    // The candidates for a suggestion, in the spelling of whoever reads them, so that the warning
    // can show the name to type.
    std::vector<std::string> Conhecidos;
    Conhecidos.reserve(DoRecibo.size() + Principal.Parametros.size() + NoModelo.size());
    for (const auto& [Nome, Valor] : DoRecibo) {
        Conhecidos.push_back(Nome);
    }
    Conhecidos.insert(Conhecidos.end(), Principal.Parametros.begin(), Principal.Parametros.end());
    Conhecidos.insert(Conhecidos.end(), NoModelo.begin(), NoModelo.end());
    std::vector<std::string> Avisados;
    std::vector<std::string> Avisos;
    for (const auto& [Nome, Valor] : Dados) {
        const bool Usado = DoRecibo.contains(Nome) || Contem(Principal.Parametros, Nome) || Contem(NoModelo, Nome);
        // Dados may repeat a name: x=1 followed by x=2 gives a single warning, quoting x=1. This
        // comparison is exact, so x and X are warned about separately.
        if (Usado || std::find(Avisados.begin(), Avisados.end(), Nome) != Avisados.end()) {
            continue;
        }
        Avisados.push_back(Nome);
        const auto Parecido = NomeParecido(Nome, Conhecidos);
        Avisos.push_back(Juntar({"O parâmetro ", Nome, " (--param ", Nome, "=", Valor, ") não é usado pela consulta ",
                                 Citado(Consulta), ", pelo modelo nem pelo recibo; ",
                                 Parecido ? "quis dizer " + *Parecido + "?" : "confira o nome."}));
    }
    return Avisos;
}
