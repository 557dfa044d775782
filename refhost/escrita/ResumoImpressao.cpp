/*
 * Tallies a print run as it happens and words the result in Portuguese at its close. Mensagem and
 * FimPagina only update counters and groups, so LinhasMensagens can build its lines from them at
 * any point without changing anything. Texts and contract codes are stored raw and escaped only
 * when a line is built. TextoSemRecibos uses none of this state.
 */
#include "refhost/escrita/ResumoImpressao.h"

#include <algorithm>
#include <utility>

#include "host/Relatorio.h"
#include "refhost/escrita/Escritor.h"
#include "refhost/leiaute/TextoVisivel.h"

namespace {

std::string TextoContrato(const TContratoMensagem& Contrato)
{
    return "empresa " + EscaparControles(Contrato.Empresa) + ", contrato " + EscaparControles(Contrato.Contrato);
}

std::string Vezes(long long N) { return std::to_string(N) + (N == 1 ? " vez" : " vezes"); }

}  // namespace

void TResumoImpressao::Mensagem(int Tipo, const std::string& Texto, const std::optional<TContratoMensagem>& Contrato)
{
    // Counted before the limit on texts below, so an aviso whose text gets no group still enters
    // the total.
    if (Tipo == tmAviso) {
        ++FAvisos;
    }
    auto Grupo = std::find_if(FGrupos.begin(), FGrupos.end(),
                              [&](const TGrupo& G) { return G.Tipo == Tipo && G.Texto == Texto; });
    if (Grupo == FGrupos.end()) {
        // A full table turns away only new texts; those already grouped keep counting.
        if (FGrupos.size() >= MaximoTextos) {
            ++FOutrasVezes;
            return;
        }
        Grupo = FGrupos.insert(FGrupos.end(), TGrupo{Tipo, Texto, 0, 0, {}, std::nullopt});
    }
    ++Grupo->Vezes;
    // Compared with the group's last contract only, so A, A, B, A counts 3. A message without a
    // contract raises Vezes alone and leaves Ultimo as it was.
    if (Contrato && Contrato != Grupo->Ultimo) {
        ++Grupo->Contratos;
        if (Grupo->Primeiros.size() < MaximoContratosPorTexto) {
            Grupo->Primeiros.push_back(*Contrato);
        }
        Grupo->Ultimo = Contrato;
    }
}

void TResumoImpressao::FimPagina(int Linha)
{
    ++FCopias;
    // FUltimaLinha starts at -1, which no 1-based row equals, so the first copy opens a receipt.
    // Copies ending on rows 3, 3, 5 make 3 copies and 2 receipts.
    if (Linha != FUltimaLinha) {
        ++FRecibos;
        FUltimaLinha = Linha;
    }
}

void TResumoImpressao::DefinirSemRecibos(std::string Texto) { FSemRecibos = std::move(Texto); }

std::vector<std::string> TResumoImpressao::LinhasMensagens() const
{
    std::vector<std::string> Linhas;
    Linhas.reserve(FGrupos.size() + 1);
    for (const TGrupo& Grupo : FGrupos) {
        std::string Linha = NomeTipoMensagem(Grupo.Tipo) + ": " + EscaparControles(Grupo.Texto);
        std::string Onde;
        for (const TContratoMensagem& Contrato : Grupo.Primeiros) {
            Onde += (Onde.empty() ? "" : "; ") + TextoContrato(Contrato);
        }
        // With 12 contracts counted and 10 kept, the line ends in "; e mais 2 contratos".
        const long long Omitidos = Grupo.Contratos - static_cast<long long>(Grupo.Primeiros.size());
        if (Omitidos > 0) {
            Onde += "; e mais " + std::to_string(Omitidos) + (Omitidos == 1 ? " contrato" : " contratos");
        }
        // A single message shows just its contract; three from one contract give "3 vezes: empresa
        // 7, contrato 2001".
        if (Grupo.Vezes > 1) {
            std::string Quantas = Vezes(Grupo.Vezes);
            if (Grupo.Contratos > 1) {
                Quantas += " em ";
                Quantas += std::to_string(Grupo.Contratos);
                Quantas += " contratos";
            }
            if (!Onde.empty()) {
                Quantas += ": ";
                Quantas += Onde;
            }
            Onde = std::move(Quantas);
        }
        if (!Onde.empty()) {
            Linha += " (";
            Linha += Onde;
            Linha += ')';
        }
        Linhas.push_back(std::move(Linha));
    }
    // Counts messages, not different texts, and is labelled "aviso" whatever their kinds were.
    if (FOutrasVezes > 0) {
        Linhas.push_back("aviso: e mais " + std::to_string(FOutrasVezes) +
                         (FOutrasVezes == 1 ? " mensagem" : " mensagens") +
                         " de outros textos, que não cabem neste resumo (o trace de --formato jsonl traz todas)");
    }
    return Linhas;
}

std::string TextoSemRecibos(const std::string& Consulta,
                            const std::vector<std::pair<std::string, std::string>>& ParametrosDados)
{
    std::string Texto = "Nenhum recibo a imprimir: a consulta '" + Consulta + "' não selecionou nenhuma linha";
    for (std::size_t I = 0; I < ParametrosDados.size(); ++I) {
        const bool Ultimo = I + 1 == ParametrosDados.size();
        // The first position is tested before the last, so a lone parameter gets " com "; three
        // read " com A=1, B=2 e C=3".
        Texto += I == 0 ? " com " : (Ultimo ? " e " : ", ");
        Texto += ParametrosDados[I].first + "=" + ParametrosDados[I].second;
    }
    return Texto + ".";
}
