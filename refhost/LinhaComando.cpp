/*
 * Turns the arguments into the run's options plus a list of the mistakes found, and builds the
 * help text from the same table. LerLinhaComando finds each option's row in Definicoes through
 * Procurar and calls the row's Ler, which checks the text and stores it in TOpcoes or throws
 * Exception. The loop catches that and goes on, so one run can tell the user about several
 * mistakes. The checks between options come after the loop, and they consult Recusadas so that a
 * value already refused does not cause a second complaint.
 */
#include "refhost/LinhaComando.h"

#include <algorithm>
#include <array>

#include "platform/Texto.h"
#include "refhost/NomeParecido.h"
#include "refhost/ParametrosRelatorio.h"
#include "refhost/escrita/Formatos.h"

namespace {

// The separators people write numbers with; a digit or a sign would make amounts that read as other amounts.
constexpr std::string_view Separadores = ",.' ";

// The size is counted in bytes, so the first test refuses an empty text and also a single accented
// letter, which takes two bytes in UTF-8. Past it, front() is the whole value.
char Separador(const std::string& Opcao, const std::string& Valor)
{
    if (Valor.size() != 1) {
        throw Exception("A opção " + Opcao + " pede um só caractere, não '" + Valor + "'.");
    }
    if (Separadores.find(Valor.front()) == std::string_view::npos) {
        throw Exception("A opção " + Opcao + " aceita só ',', '.', ''' ou o espaço, não '" + Valor + "'.");
    }
    return Valor.front();
}

// An empty path can arrive here from "--saida=", where the '=' gives a value with nothing in it.
// Opcao is passed in only to name the option in the message.
std::string Caminho(const std::string& Opcao, const std::string& Valor)
{
    if (Valor.empty()) {
        throw Exception("A opção " + Opcao + " pede um caminho de arquivo, não um texto vazio.");
    }
    return Valor;
}

// The text is cut at the first '=', so a value may contain others: "pDescricao42=a=b" gives the
// name pDescricao42 and the value "a=b". The pair is stored only at the end, after the checks on
// name, value and repetition, so a refused --param leaves the list as it was.
void LerParametro(TOpcoes& Opcoes, const std::string& Texto)
{
    const auto Igual = Texto.find('=');
    if (Igual == std::string::npos) {
        throw Exception("--param pede NOME=VALOR, não '" + Texto + "'.");
    }
    std::string Nome = Texto.substr(0, Igual);
    std::string Valor = Texto.substr(Igual + 1);
    try {
        ValidarNomeParametro(Nome);
        ValidarValorParametro(Nome, Valor);
    } catch (const Exception& Falha) {
        // The whole argument is put before the reason, since --param can be given many times and
        // the reason alone might not tell which one is meant.
        throw Exception("--param '" + Texto + "': " + Falha.Message());
    }
    // The main query takes its values by name without regard to case: pCopias and PCOPIAS would both be its :pcopias.
    for (const auto& [Anterior, ValorAnterior] : Opcoes.Parametros) {
        if (IgualIgnorandoCaixa(Anterior, Nome)) {
            std::string Mensagem = "O parâmetro " + Nome + " foi dado mais de uma vez (--param ";
            Mensagem.append(Anterior).append("=").append(ValorAnterior).append(" e --param ").append(Texto);
            throw Exception(Mensagem + "); dê cada parâmetro uma vez só.");
        }
    }
    Opcoes.Parametros.emplace_back(std::move(Nome), std::move(Valor));
}

// What the completion offers after an option.
constexpr TCompletacaoValor Arquivos(std::string_view Filtro = {})
{
    // Filtro is a view and is kept as such in the table, so the text passed must live as long as
    // the program; the rows below pass string literals.
    return {TCompletacaoValor::TTipo::Arquivo, Filtro, nullptr};
}
constexpr TCompletacaoValor Pastas() { return {TCompletacaoValor::TTipo::Pasta, {}, nullptr}; }
// Takes a function and not the list itself, because the table is constant and a vector holding
// words could not be stored in it. The words are made when the function is called.
constexpr TCompletacaoValor Palavras(std::vector<std::string> (*Lista)())
{
    return {TCompletacaoValor::TTipo::Palavras, {}, Lista};
}

// Read from Formatos(), so a format added there is offered here without another change.
std::vector<std::string> NomesFormatos()
{
    std::vector<std::string> Nomes;
    for (const TFormato& Formato : Formatos()) {
        Nomes.emplace_back(Formato.Nome);
    }
    return Nomes;
}

// The parameters the host declares, each the start of a --param value.
std::vector<std::string> InicioParametros()
{
    std::vector<std::string> Inicios;
    for (const auto& [Nome, Padrao] : ParametrosPadrao()) {
        Inicios.push_back(Nome + "=");
    }
    return Inicios;
}

// The quote and the blank need quoting on a command line; the completion offers the separators that do not.
std::vector<std::string> SeparadoresSemAspas()
{
    // Filtered from Separadores, so the two cannot drift apart: of the four, this keeps the comma
    // and the full stop.
    std::vector<std::string> Lista;
    for (const char Caractere : Separadores) {
        if (Caractere != '\'' && Caractere != ' ') {
            Lista.emplace_back(1, Caractere);
        }
    }
    return Lista;
}

// A whole number of workers written plainly, from 1 to ParaleloMaximo.
int LerParalelo(const std::string& Valor)
{
    // Two digits at most, which keeps stoi from overflowing; a limit above 99 would need this
    // length raised too. A leading zero is refused, so "08" fails here just as "abc" or "+4" does,
    // and all of them become 0, which the range test below turns into the one error message.
    const bool Simples = !Valor.empty() && Valor.size() <= 2 && Valor.front() != '0' &&
                         Valor.find_first_not_of("0123456789") == std::string::npos;
    const int Trabalhadores = Simples ? std::stoi(Valor) : 0;
    if (Trabalhadores < 1 || Trabalhadores > ParaleloMaximo) {
        throw Exception("A opção --paralelo pede o número de trabalhadores, um inteiro de 1 a " +
                        std::to_string(ParaleloMaximo) + ", não '" + Valor + "'.");
    }
    return Trabalhadores;
}

// Written out as it reads; constant, so it is ready before anything runs. A new option is one more row.
constexpr auto Definicoes = std::to_array<TDefinicaoOpcao>({
    {"--banco", "ARQ|CONEXÃO",
     [](TOpcoes& O, const std::string& V) {
         // Checked here and not through Caminho because the value may be a connection as well as a
         // file, and the message has to say so.
         if (V.empty()) {
             throw Exception("A opção --banco pede um arquivo ou uma conexão, não um texto vazio.");
         }
         O.Banco = V;
     },
     "o banco SQLite (tem de existir; padrão: o banco de exemplo, criado no\n"
     "cache do usuário no primeiro uso) ou uma conexão PostgreSQL\n"
     "(postgresql://servidor/banco, service=folha...); a senha fica em\n"
     "~/.pgpass ou PGPASSWORD, nunca na conexão",
     Arquivos("@(db|sqlite|sqlite3)")},
    {"--consulta", "NOME",
     [](TOpcoes& O, const std::string& V) {
         if (V.empty()) {
             throw Exception("A opção --consulta pede o nome de uma consulta, não um texto vazio.");
         }
         O.Consulta = V;
     },
     "a consulta guardada que é a principal do relatório (padrão: ReciboRescisao)"},
    {"--param", "NOME=VALOR", LerParametro,
     "um parâmetro do relatório, uma vez por nome: pCopias (de 1 a 99),\n"
     "pListarZerados, pDescricao42... (padrão: pCopias=1, pListarZerados=0,\n"
     "descrições vazias); também o valor de :NOME na consulta principal\n"
     "(um número inteiro como inteiro, o resto como texto)",
     Palavras(InicioParametros), true},
    {"--formato", "F",
     [](TOpcoes& O, const std::string& V) {
         // The name is checked before it is stored, so after a refusal Formato keeps its earlier
         // value. That is why the checks on the format in LerLinhaComando first ask whether
         // --formato was refused.
         if (ProcurarFormato(V) == nullptr) {
             throw Exception("A opção --formato aceita " + ListaDosFormatos() + ", não '" + V + "'.");
         }
         O.Formato = V;
     },
     "(padrão: texto)", Palavras(NomesFormatos), false, ListaDosFormatos},
    {"--saida", "ARQ", [](TOpcoes& O, const std::string& V) { O.Saida = Caminho("--saida", V); },
     "onde escrever (padrão: a saída padrão)", Arquivos()},
    {"--saida-pasta", "PASTA", [](TOpcoes& O, const std::string& V) { O.SaidaPasta = Caminho("--saida-pasta", V); },
     "um arquivo por contrato nessa pasta, com todas as suas vias, e o\n"
     "manifesto recibos.jsonl (arquivo, contrato, vias, SHA-256)",
     Pastas()},
    {"--substituir", "", [](TOpcoes& O, const std::string&) { O.Substituir = true; },
     "com --saida-pasta, substitui os recibos de mesmo nome que já existam"},
    {"--pdfa", "", [](TOpcoes& O, const std::string&) { O.PdfA = true; },
     "PDF/A-2b, para guardar os recibos por anos (só com --formato pdf)"},
    {"--assinar", "ARQ.p12", [](TOpcoes& O, const std::string& V) { O.Assinar = Caminho("--assinar", V); },
     "assina cada PDF (PAdES) com o certificado A1 do arquivo PKCS#12; a\n"
     "senha vem de NRW_SENHA_CERTIFICADO, de --senha-arquivo ou do terminal,\n"
     "nunca da linha de comando",
     Arquivos("@(p12|pfx)")},
    {"--senha-arquivo", "ARQ", [](TOpcoes& O, const std::string& V) { O.SenhaArquivo = Caminho("--senha-arquivo", V); },
     "lê a senha do certificado da primeira linha de ARQ (só para o dono)", Arquivos()},
    {"--modelo", "ARQ", [](TOpcoes& O, const std::string& V) { O.Modelo = Caminho("--modelo", V); },
     "o modelo dos recibos em texto (padrão: o de exemplo/)", Arquivos("modelo")},
    {"--formulario", "ARQ", [](TOpcoes& O, const std::string& V) { O.Formulario = Caminho("--formulario", V); },
     "o formulário dos recibos em pdf e html (padrão: o de exemplo/)", Arquivos("formulario")},
    {"--plugin", "ARQ", [](TOpcoes& O, const std::string& V) { O.Plugin = Caminho("--plugin", V); },
     "o módulo a carregar (padrão: o instalado com o nrwhost)", Arquivos("so")},
    {"--decimal", "C", [](TOpcoes& O, const std::string& V) { O.Decimal = Separador("--decimal", V); },
     "o separador decimal: , . ' ou espaço (padrão: ,)", Palavras(SeparadoresSemAspas)},
    {"--milhar", "C", [](TOpcoes& O, const std::string& V) { O.Milhar = Separador("--milhar", V); },
     "o separador de milhar, outro deles (padrão: .)", Palavras(SeparadoresSemAspas)},
    {"--paralelo", "N", [](TOpcoes& O, const std::string& V) { O.Paralelo = LerParalelo(V); },
     "divide os contratos entre N trabalhadores (de 1 a 64), cada um com a\n"
     "sua sessão no banco, todos lendo o mesmo instantâneo; a saída é a\n"
     "mesma de um só (padrão: 1)"},
    {"--versao", "", [](TOpcoes& O, const std::string&) { O.Versao = true; }, "mostra a versão da classe do módulo"},
    {"--help", "", [](TOpcoes& O, const std::string&) { O.Ajuda = true; }, "mostra este texto"},
});

// Matches the whole name, with its dashes and without any "=value"; abbreviations are not
// accepted. The pointer leads into the constant table and stays valid for the whole program; it is
// null when no row has the name.
const TDefinicaoOpcao* Procurar(std::string_view Opcao)
{
    const auto* const Achada = std::find_if(Definicoes.begin(), Definicoes.end(),
                                            [&](const TDefinicaoOpcao& Definicao) { return Definicao.Nome == Opcao; });
    return Achada != Definicoes.end() ? Achada : nullptr;
}

std::string OpcaoDesconhecida(const std::string& Opcao)
{
    std::vector<std::string> Nomes;
    Nomes.reserve(Definicoes.size());
    for (const TDefinicaoOpcao& Definicao : Definicoes) {
        Nomes.emplace_back(Definicao.Nome);
    }
    // The suggestion is optional: when no similar name is found the sentence simply ends after the
    // option.
    const auto Parecida = NomeParecido(Opcao, Nomes);
    return "Opção desconhecida '" + Opcao + "'" + (Parecida ? "; quis dizer " + *Parecida + "?" : ".");
}

// Searching backwards from position 0 can only match at the start, so this is a prefix test. A
// single dash does not count: "-h" is reported as an unexpected argument, and "-1" can be the
// value of the option before it.
bool ComecaComTracos(const std::string& Argumento) { return Argumento.rfind("--", 0) == 0; }

}  // namespace

// The span refers to the constant table, so the caller may keep it.
std::span<const TDefinicaoOpcao> DefinicoesOpcoes() { return Definicoes; }

// Tells whether the option was given with its value missing or refused, in which case its field in
// Opcoes does not show what the user wanted. Opcao is the name as in the table, such as
// "--decimal".
bool TLinhaComando::Recusada(std::string_view Opcao) const
{
    return std::find(Recusadas.begin(), Recusadas.end(), Opcao) != Recusadas.end();
}

// Mistakes are returned in Problemas and not thrown, so Opcoes is only meaningful as a whole when
// that list is empty. An argument takes this path: prefix test, split at '=', look-up, value taken
// from the next argument if needed, repetition test, then Ler.
TLinhaComando LerLinhaComando(const std::vector<std::string>& Argumentos)
{
    TLinhaComando Linha;
    // The options already given, with the value each took, to name both when one comes again.
    std::vector<std::pair<std::string_view, std::string>> Dadas;
    for (std::size_t I = 0; I < Argumentos.size(); ++I) {
        const std::string& Argumento = Argumentos[I];
        if (!ComecaComTracos(Argumento)) {
            Linha.Problemas.push_back("Argumento inesperado '" + Argumento + "': as opções começam com --.");
            continue;
        }
        std::string Opcao = Argumento;
        std::optional<std::string> Valor;
        // Only the first '=' separates, so "--param=pCopias=2" gives --param the value
        // "pCopias=2". Valor stays unset without an '=', which keeps "--saida" (takes the next
        // argument) apart from "--saida=" (an empty value, refused by Caminho).
        if (const auto Igual = Argumento.find('='); Igual != std::string::npos) {
            Opcao = Argumento.substr(0, Igual);
            Valor = Argumento.substr(Igual + 1);
        }
        const TDefinicaoOpcao* Definicao = Procurar(Opcao);
        if (Definicao == nullptr) {
            Linha.Problemas.push_back(OpcaoDesconhecida(Opcao));
            // Its value, if it took one, is no argument of its own: one mistake, one line.
            if (!Valor && I + 1 < Argumentos.size() && !ComecaComTracos(Argumentos[I + 1])) {
                ++I;
            }
            continue;
        }
        // An empty Valor in the row marks a switch. Any '=' after a switch is refused, even
        // "--pdfa=" with nothing behind it.
        const bool LevaValor = !Definicao->Valor.empty();
        if (!LevaValor && Valor) {
            Linha.Problemas.push_back("A opção " + Opcao + " não leva valor.");
            continue;
        }
        // An option is never a value: "--saida --formato pdf" lacks the output's name, it does not write to a file
        // called --formato. Such a value goes after '='.
        if (LevaValor && !Valor) {
            if (I + 1 >= Argumentos.size() || ComecaComTracos(Argumentos[I + 1])) {
                Linha.Problemas.push_back("A opção " + Opcao + " pede um valor.");
                // Recorded so that the later checks stay quiet. With "--pdfa --formato" the format
                // keeps its default, and without this entry the user would also read that --pdfa
                // needs --formato pdf.
                Linha.Recusadas.push_back(Opcao);
                continue;
            }
            Valor = Argumentos[++I];
        }
        const std::string Texto = Valor.value_or("");
        // Runs before Ler, so a repeated option does not overwrite the first value. Options marked
        // VariasVezes skip it; --param is one, and LerParametro looks for repeated names itself.
        if (!Definicao->VariasVezes) {
            const auto Anterior = std::find_if(Dadas.begin(), Dadas.end(),
                                               [&](const auto& Dada) { return Dada.first == Definicao->Nome; });
            if (Anterior != Dadas.end()) {
                Linha.Problemas.push_back(
                    "A opção " + Opcao + " foi dada mais de uma vez" +
                    (LevaValor ? " ('" + Anterior->second + "' e '" + Texto + "')" : std::string()) +
                    "; dê cada opção uma vez só.");
                continue;
            }
            // The name is taken from the table because Dadas holds views: Opcao is a string of
            // this turn of the loop, and a view of it would dangle on the next. The entry is made
            // before the value is read, so a repetition is noticed even when the first value is
            // refused.
            Dadas.emplace_back(Definicao->Nome, Texto);
        }
        try {
            // The Ler functions throw before they assign, so a refused value leaves its field
            // untouched.
            Definicao->Ler(Linha.Opcoes, Texto);
        } catch (const Exception& Falha) {
            Linha.Problemas.push_back(Falha.Message());
            Linha.Recusadas.push_back(Opcao);
        }
    }
    // From here on the options are compared with each other, which has to wait for the end of the
    // loop because they may come in any order.
    const TOpcoes& Opcoes = Linha.Opcoes;
    // One file per receipt: the options of the folder and what they cannot go with.
    if (Opcoes.SaidaPasta && Opcoes.Saida) {
        Linha.Problemas.emplace_back(
            "--saida e --saida-pasta não podem ser usadas juntas: escolha um arquivo ou uma pasta.");
    }
    // An empty extension stands for a format that writes no receipts, so there would be nothing to
    // put in the folder.
    if (Opcoes.SaidaPasta && ExtensaoDoFormato(Opcoes.Formato).empty() && !Linha.Recusada("--formato")) {
        Linha.Problemas.emplace_back("--saida-pasta não combina com --formato nenhum, que não escreve recibos.");
    }
    if ((Opcoes.PdfA || Opcoes.Assinar) && Opcoes.Formato != "pdf" && !Linha.Recusada("--formato")) {
        // One line is enough when both are given, and it then names --pdfa.
        Linha.Problemas.push_back(std::string(Opcoes.PdfA ? "--pdfa" : "--assinar") + " só vale com --formato pdf.");
    }
    // A refused --assinar leaves Assinar unset, and without the last condition its mistake would
    // be told twice.
    if (Opcoes.SenhaArquivo && !Opcoes.Assinar && !Linha.Recusada("--assinar")) {
        Linha.Problemas.emplace_back("--senha-arquivo só vale com --assinar.");
    }
    if (Opcoes.Substituir && !Opcoes.SaidaPasta && !Linha.Recusada("--saida-pasta")) {
        Linha.Problemas.emplace_back("--substituir só vale com --saida-pasta (--saida sempre substitui o arquivo).");
    }
    // With the two alike, "1.234" could not be read back; the user surely swapped or repeated one.
    if (Opcoes.Decimal == Opcoes.Milhar && !Linha.Recusada("--decimal") && !Linha.Recusada("--milhar")) {
        // This also catches a separator changed alone that meets the other's default: by the help
        // text, "--decimal ." needs a --milhar other than the full stop.
        Linha.Problemas.push_back(std::string("O separador decimal e o de milhar não podem ser o mesmo ('") +
                                  Opcoes.Decimal + "').");
    }
    return Linha;
}

// Each row of Definicoes gives one entry: the name and its value on the left, the text from column
// 23 on. A new row therefore appears in the help without a change here.
std::string TextoAjuda()
{
    // The column where each option's text starts, and the lines it continues on.
    constexpr std::size_t Coluna = 23;
    std::string Texto =
        "Uso: nrwhost [opções]\n"
        "     nrwhost servir [opções]   (a mesa de impressão no navegador: nrwhost servir --help)\n"
        "Imprime os recibos de rescisão de um banco SQLite ou de um servidor PostgreSQL com o módulo\n"
        "zefoORReciboRescisao.\n"
        "\n";
    for (const TDefinicaoOpcao& Definicao : Definicoes) {
        std::string Cabeca(2, ' ');
        Cabeca += Definicao.Nome;
        if (!Definicao.Valor.empty()) {
            Cabeca.append(1, ' ').append(Definicao.Valor);
        }
        // Counted in characters, not bytes, or accents would shift the column. "  --banco
        // ARQ|CONEXÃO" is 21 characters but 22 bytes; 21 plus the two blanks just fits in 23,
        // while 22 would push the text to the next line.
        const std::size_t Largura = ContarCaracteresUtf8(Cabeca);
        Texto += Cabeca;
        // A name too long for the column puts its text on the next line.
        if (Largura + 2 > Coluna) {
            Texto += '\n';
        }
        // On the same line the gap fills up to the column and is at least two blanks: "  --saida
        // ARQ" is 13 wide and gets 10. After a line break the full column is needed.
        Texto.append(Largura + 2 > Coluna ? Coluna : Coluna - Largura, ' ');
        // The choices are asked for now and placed before the fixed text, which is why the text of
        // --formato holds only the default.
        if (Definicao.Escolhas != nullptr) {
            Texto += Definicao.Escolhas() + ' ';
        }
        // The text has no line end of its own, so each piece gets one here. The test is <= so that
        // an empty text still ends its line.
        for (std::size_t Inicio = 0; Inicio <= Definicao.Ajuda.size();) {
            // On the last piece find returns npos, and min turns that into the end of the text.
            // For "ab\ncd" the pieces are 0 to 2 and 3 to 5; Inicio then becomes 6, past the size
            // of 5, and the loop stops.
            const std::size_t Fim = std::min(Definicao.Ajuda.find('\n', Inicio), Definicao.Ajuda.size());
            if (Inicio > 0) {
                Texto += std::string(Coluna, ' ');
            }
            Texto.append(Definicao.Ajuda.substr(Inicio, Fim - Inicio));
            Texto += '\n';
            Inicio = Fim + 1;
        }
    }
    return Texto +
           "\n"
           "Cada opção vale uma vez só (--param, uma vez por nome); um valor que começa com -- vai depois\n"
           "de = (--saida=--x).\n"
           "\n"
           "Saída: 0 concluído; 1 a impressão falhou; 2 uso, banco, consulta, modelo, formulário ou módulo\n"
           "inválido, ou uma saída que é um dos arquivos lidos (todos os problemas numa só mensagem, nada\n"
           "escrito); 130 interrompido com Ctrl-C (143 por SIGTERM, 129 por SIGHUP).\n"
           "\n"
           "NRW_ESPERA_BLOQUEIO_MS: quanto esperar, em milissegundos, por um banco SQLite que outro programa\n"
           "bloqueou enquanto escreve (padrão: 5000).\n";
}
