/*
 * Writes a bash completion script from a table of option definitions. One pass over the table
 * gathers three strings: a case branch for each option that takes a value, the list of option
 * names, and the names that may be repeated; these are then set into a fixed script text. Words
 * and file filters land inside single quotes there, so their characters are checked first, and an
 * unsuitable one raises Exception before any text is returned.
 */
#include "refhost/CompletacaoBash.h"

#include <algorithm>

#include "platform/TObject.h"

namespace {

// Explicit ranges do not depend on the locale, as isalnum does, and refuse the bytes of accented
// letters. An empty text passes, so a caller that needs content tests for it.
bool SoComEstes(std::string_view Texto, std::string_view Permitidos)
{
    return std::all_of(Texto.begin(), Texto.end(), [&](char C) {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
               Permitidos.find(C) != std::string_view::npos;
    });
}

// The words go into compgen -W '...', which splits them at blanks and expands them: only plain words pass.
std::string ListaPalavras(const TDefinicaoOpcao& Definicao, bool& SemEspaco)
{
    std::string Lista;
    for (const std::string& Palavra : Definicao.Completacao.Palavras()) {
        // One "=" at the end is left out of the check: "nome=" is checked as "nome", while "a=b"
        // and a lone "=" are refused.
        const std::string_view Corpo =
            std::string_view(Palavra).substr(0, Palavra.size() - (Palavra.ends_with('=') ? 1 : 0));
        if (Corpo.empty() || !SoComEstes(Corpo, "_.,-")) {
            throw Exception("A completação de " + std::string(Definicao.Nome) + " não pode oferecer '" + Palavra +
                            "': só letras, algarismos e _.,- (e um = no fim).");
        }
        // A single word ending in "=" is enough: nospace applies to the whole completion, not to
        // one word, and lets the value follow the "=" directly.
        SemEspaco = SemEspaco || Palavra.ends_with('=');
        Lista += (Lista.empty() ? "" : " ") + Palavra;
    }
    return Lista;
}

// The case of one option whose value is completed; empty for an option that takes no value.
std::string CasoDoValor(const TDefinicaoOpcao& Definicao)
{
    // With no branch of its own, the option falls through to the part of the script that offers
    // option names.
    if (Definicao.Valor.empty()) {
        return {};
    }
    const std::string Recuo(12, ' ');
    std::string Corpo;
    const TCompletacaoValor& Completacao = Definicao.Completacao;
    switch (Completacao.Tipo) {
    // The empty body still yields a branch that returns, so a free value is not completed with
    // option names.
    case TCompletacaoValor::TTipo::Nada: break;
    case TCompletacaoValor::TTipo::Arquivo:
        if (!SoComEstes(Completacao.FiltroArquivos, "@()|.*_-")) {
            throw Exception("A completação de " + std::string(Definicao.Nome) + " tem um filtro de arquivos que o " +
                            "bash não leria como está: '" + std::string(Completacao.FiltroArquivos) + "'.");
        }
        Corpo = Recuo + "_filedir" +
                (Completacao.FiltroArquivos.empty() ? "" : " '" + std::string(Completacao.FiltroArquivos) + "'") + "\n";
        break;
    case TCompletacaoValor::TTipo::Pasta: Corpo = Recuo + "_filedir -d\n"; break;
    case TCompletacaoValor::TTipo::Palavras: {
        bool SemEspaco = false;
        const std::string Lista = ListaPalavras(Definicao, SemEspaco);
        if (SemEspaco) {
            Corpo = Recuo + "compopt -o nospace\n";
        }
        Corpo += Recuo + "COMPREPLY=($(compgen -W '" + Lista + "' -- \"$cur\"))\n";
        break;
    }
    }
    return "        " + std::string(Definicao.Nome) + ")\n" + Corpo + Recuo + "return\n" + Recuo + ";;\n";
}

}  // namespace

std::string TextoCompletacaoBash(std::span<const TDefinicaoOpcao> Definicoes)
{
    std::string Casos;
    std::string Opcoes;
    // Blanks on both sides of each name let the script look for " name " and match whole names
    // only.
    std::string VariasVezes = " ";
    for (const TDefinicaoOpcao& Definicao : Definicoes) {
        Casos += CasoDoValor(Definicao);
        Opcoes += (Opcoes.empty() ? "" : " ") + std::string(Definicao.Nome);
        if (Definicao.VariasVezes) {
            VariasVezes += std::string(Definicao.Nome) + " ";
        }
    }
    // With -s, _init_completion splits "--x=v" into prev and cur, so one branch serves both
    // spellings, and the $split test keeps option names from being offered as a value. dadas holds
    // the words between the command and the current one; a name counts as given when a blank or
    // "=" follows it.
    return "# Bash completion of nrwhost, written from its table of options when nrwhost is built: its options, each\n"
           "# once unless it may be given again, the values of those that take one of a few, files or folders for\n"
           "# those that take one.\n"
           "_nrwhost()\n"
           "{\n"
           "    local cur prev words cword split\n"
           "    _init_completion -s || return\n"
           "\n"
           "    case $prev in\n" +
           Casos +
           "    esac\n"
           "\n"
           "    $split && return\n"
           "\n"
           "    if [[ $cur == -* || -z $cur ]]; then\n"
           "        # nrwhost refuses an option given twice, so one already on the line is not offered again, but for\n"
           "        # those given once per name (--param).\n"
           "        local opcao dadas=\" ${words[*]:1:cword-1} \" varias='" +
           VariasVezes +
           "' oferecidas=()\n"
           "        for opcao in " +
           Opcoes +
           "; do\n"
           "            [[ $varias != *\" $opcao \"* && $dadas == *\" $opcao\"[\\ =]* ]] && continue\n"
           "            oferecidas+=(\"$opcao\")\n"
           "        done\n"
           "        COMPREPLY=($(compgen -W '${oferecidas[*]}' -- \"$cur\"))\n"
           "    fi\n"
           "} &&\n"
           "    complete -F _nrwhost nrwhost\n";
}
