// Every host call and data-set operation of one small print request, in order and with the main data set's row,
// checked by hand against the receipt's rules. Each order those rules fix shows here as the place of one line.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/recibo/ApoioPassos.h"

namespace {

using namespace apoio;

// Four rows, three contracts. Row 1 is warned (type 1 without a receipt field) and belongs to the twelfths group;
// row 2 closes contract A; row 3 starts B with the same company (the key differs at its second column); row 4 is
// contract C of another company (differs at the first) and the last row.
void PrepararExecucao(THostRoteirizado& Host)
{
    Host.DefinirLinhas({
        {.CodigoEmpresa = 1,
         .CodigoFuncContr = 10,
         .CodigoSaque = 7,
         .AvosFeriasProp = 5,
         .TipoEvento = 1,
         .CampoRescisao = 0,
         .CodigoEvento = 150,
         .CodigoEstrut = "05.15.01.01",
         .ValorEvento = 10,
         .DATARESC = "2024-05-31"},
        {.CodigoEmpresa = 1, .CodigoFuncContr = 10, .CampoRescisao = 30, .ValorEvento = 100},
        {.CodigoEmpresa = 1,
         .CodigoFuncContr = 20,
         .CodigoSaque = 0,
         .CampoRescisao = 40,
         .ValorEvento = 50,
         .ReferEvento = 8},
        {.CodigoEmpresa = 2, .CodigoFuncContr = 30, .CampoRescisao = 29, .ValorEvento = 1},
    });
    Host.DefinirParametro("pCopias", "1");
    Host.DefinirNomeMae(1, 10, "Maria");
    Host.DefinirAvosLicMat([](std::int32_t, std::int32_t, TDateTime) { return 2; });
}

// One line per call: the row, the call and, where it matters, which parameter list it was given and whether that
// list was still alive. Each field output (pListarZerados, the settings of C0..C41 and their masks) is folded into
// one line, "SaidaCampos": its own order is the field output's tests' business.
TTextos Linhas(const THostRoteirizado& Host)
{
    TTextos Textos;
    const std::vector<TChamada>& Chamadas = Host.Chamadas();
    for (std::size_t I = 0; I < Chamadas.size(); ++I) {
        const TChamada& Chamada = Chamadas[I];
        const bool InicioDaSaida = Chamada.Operacao == "GetParams" && I + 1 < Chamadas.size() &&
                                   Chamadas[I + 1].Texto() == "GetValues(pListarZerados)";
        if (InicioDaSaida) {
            std::size_t Fim = I + 2;
            while (Fim < Chamadas.size() &&
                   (Chamadas[Fim].Operacao == "GetParams" || Chamadas[Fim].Operacao == "nFormatStr" ||
                    (Chamadas[Fim].Operacao == "SetValues" && Chamadas[Fim].Argumentos.starts_with("C")))) {
                ++Fim;
            }
            Textos.push_back(std::to_string(Chamada.Linha) + " SaidaCampos");
            I = Fim - 1;
            continue;
        }
        std::string Texto = std::to_string(Chamada.Linha) + " " + Chamada.Operacao;
        if (Chamada.Operacao == "ExecutarSQL" || Chamada.Operacao == "RefreshSQL") {
            Texto += " lista " + std::to_string(Chamada.Lista);
        } else if (Chamada.Operacao == "DestruirSQL") {
            Texto += Chamada.ListaViva ? " lista viva" : " lista liberada";
        } else if (!Chamada.Argumentos.empty()) {
            Texto += "(" + Chamada.Argumentos + ")";
        }
        Textos.push_back(Texto);
    }
    return Textos;
}

TEST(SequenciaCompletaTest, CadaChamadaEmSeuLugar)
{
    THostRoteirizado Host;
    PrepararExecucao(Host);
    Imprimir(Host);
    const TTextos Esperadas = {
        // The object is made: the report's pComLote.
        "1 GetParams",
        "1 ParamUnCheck(pComLote)",
        // Set-up: pCopias before the first row, the count after First, the key before the descriptions.
        "1 MsgConfigurar(Mensagem)",
        "1 GetQueries(0)",
        "1 GetDataQuery",
        "1 GetParams",
        "1 GetValues(pCopias)",
        "1 Principal.First",
        "1 Principal.Eof",
        "1 Principal.RecordCount",
        "1 Principal.IndiceCampo(CodigoEmpresa)",
        "1 Principal.ValorCampo(CodigoEmpresa)",
        "1 Principal.IndiceCampo(CodigoFuncContr)",
        "1 Principal.ValorCampo(CodigoFuncContr)",
        "1 Principal.IndiceCampo(Complementar)",
        "1 Principal.ValorCampo(Complementar)",
        "1 GetParams",
        "1 GetValues(pDescricao42)",
        "1 GetParams",
        "1 GetValues(pDescricao43)",
        "1 GetParams",
        "1 GetValues(pDescricao44)",
        "1 GetParams",
        "1 GetValues(pDescricao45)",
        "1 GetParams",
        "1 GetValues(pDescricao51)",
        "1 GetParams",
        "1 GetValues(pDescricao52)",
        "1 GetParams",
        "1 GetValues(pDescricao53)",
        // Contract A, row 1. Header: the list made and "Dependente02" opened once; CodigoSaque read again for its
        // text; AvosFeriasProp after the withdrawal code.
        "1 Principal.ValorCampo(CodigoEmpresa)",
        "1 Principal.ValorCampo(CodigoFuncContr)",
        "1 ExecutarSQL lista 1",
        "1 Dependente02.RecordCount",
        "1 Dependente02.FieldCount",
        "1 Dependente02.ValorCampo(NomeDependente)",
        "1 GetParams",
        "1 SetValues(pNomeMae=Maria)",
        "1 Principal.IndiceCampo(DiasSaldoSalario)",
        "1 Principal.ValorCampo(DiasSaldoSalario)",
        "1 Principal.IndiceCampo(CodigoSaque)",
        "1 Principal.ValorCampo(CodigoSaque)",
        "1 Principal.ValorCampo(CodigoSaque)",
        "1 GetParams",
        "1 SetValues(pCodigoSaque=07)",
        "1 Principal.IndiceCampo(AvosFeriasProp)",
        "1 Principal.ValorCampo(AvosFeriasProp)",
        // The event: all six columns, then the warning, then the twelfths group (DATARESC read only now).
        "1 Principal.IndiceCampo(TipoEvento)",
        "1 Principal.ValorCampo(TipoEvento)",
        "1 Principal.IndiceCampo(CampoRescisao)",
        "1 Principal.ValorCampo(CampoRescisao)",
        "1 Principal.IndiceCampo(CodigoEvento)",
        "1 Principal.ValorCampo(CodigoEvento)",
        "1 Principal.IndiceCampo(CodigoEstrut)",
        "1 Principal.ValorCampo(CodigoEstrut)",
        "1 Principal.IndiceCampo(ValorEvento)",
        "1 Principal.ValorCampo(ValorEvento)",
        "1 Principal.IndiceCampo(ReferEvento)",
        "1 Principal.ValorCampo(ReferEvento)",
        "1 MsgMensagem(1,O Evento 150 não é demonstrado na rescisão. Para demonstrar o evento, configure o Campo "
        "Rescisão no cadastro de Eventos.)",
        "1 Principal.IndiceCampo(DATARESC)",
        "1 Principal.ValorCampo(DATARESC)",
        "1 AvosLicMat(1,10,2024-05-31)",
        // The move, then its progress report; the key compared column by column, all three while they agree.
        "1 Principal.Next",
        "2 Principal.Eof",
        "2 CSLShowProgress(1,4)",
        "2 Principal.ValorCampo(CodigoEmpresa)",
        "2 Principal.ValorCampo(CodigoFuncContr)",
        "2 Principal.ValorCampo(Complementar)",
        "2 Principal.ValorCampo(TipoEvento)",
        "2 Principal.ValorCampo(CampoRescisao)",
        "2 Principal.ValorCampo(CodigoEvento)",
        "2 Principal.ValorCampo(CodigoEstrut)",
        "2 Principal.ValorCampo(ValorEvento)",
        "2 Principal.ValorCampo(ReferEvento)",
        // Row 3 differs at CodigoFuncContr: two columns read. The key taken from row 3, one step back to print A.
        "2 Principal.Next",
        "3 Principal.Eof",
        "3 CSLShowProgress(2,4)",
        "3 Principal.ValorCampo(CodigoEmpresa)",
        "3 Principal.ValorCampo(CodigoFuncContr)",
        "3 Principal.ValorCampo(CodigoEmpresa)",
        "3 Principal.ValorCampo(CodigoFuncContr)",
        "3 Principal.ValorCampo(Complementar)",
        "3 Principal.Prior",
        // One copy of A, on its last row: 8, 9, 10, the pension, 11, the fields, 12, 13, the page end; then forward.
        "2 RepPrintSection(8)",
        "2 RepPrintSection(9)",
        "2 RepPrintSection(10)",
        "2 GetParams",
        "2 PegarValorCampo(PensaoJud|sum(PercValor) PercValor| CodigoEmpresa = 1 and CodigoFuncContr = 10 and  "
        "TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1')",
        "2 SetValues(pPercValor=)",
        "2 RepPrintSection(11)",
        "2 SaidaCampos",
        "2 RepPrintSection(12)",
        "2 RepPrintSection(13)",
        "2 SetCSLIsPageEnd(true)",
        "2 Principal.Next",
        // Contract B, row 3: the same list re-assigned and re-run; no name; CodigoSaque 0 read once.
        "3 Principal.ValorCampo(CodigoEmpresa)",
        "3 Principal.ValorCampo(CodigoFuncContr)",
        "3 RefreshSQL lista 1",
        "3 Dependente02.RecordCount",
        "3 GetParams",
        "3 SetValues(pNomeMae=)",
        "3 Principal.ValorCampo(DiasSaldoSalario)",
        "3 Principal.ValorCampo(CodigoSaque)",
        "3 GetParams",
        "3 SetValues(pCodigoSaque=NÃO)",
        "3 Principal.ValorCampo(AvosFeriasProp)",
        "3 Principal.ValorCampo(TipoEvento)",
        "3 Principal.ValorCampo(CampoRescisao)",
        "3 Principal.ValorCampo(CodigoEvento)",
        "3 Principal.ValorCampo(CodigoEstrut)",
        "3 Principal.ValorCampo(ValorEvento)",
        "3 Principal.ValorCampo(ReferEvento)",
        // Row 4 differs at CodigoEmpresa: one column read.
        "3 Principal.Next",
        "4 Principal.Eof",
        "4 CSLShowProgress(3,4)",
        "4 Principal.ValorCampo(CodigoEmpresa)",
        "4 Principal.ValorCampo(CodigoEmpresa)",
        "4 Principal.ValorCampo(CodigoFuncContr)",
        "4 Principal.ValorCampo(Complementar)",
        "4 Principal.Prior",
        "3 RepPrintSection(8)",
        "3 RepPrintSection(9)",
        "3 RepPrintSection(10)",
        "3 GetParams",
        "3 PegarValorCampo(PensaoJud|sum(PercValor) PercValor| CodigoEmpresa = 1 and CodigoFuncContr = 20 and  "
        "TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1')",
        "3 SetValues(pPercValor=)",
        "3 RepPrintSection(11)",
        "3 SaidaCampos",
        "3 RepPrintSection(12)",
        "3 RepPrintSection(13)",
        "3 SetCSLIsPageEnd(true)",
        "3 Principal.Next",
        // Contract C, row 4.
        "4 Principal.ValorCampo(CodigoEmpresa)",
        "4 Principal.ValorCampo(CodigoFuncContr)",
        "4 RefreshSQL lista 1",
        "4 Dependente02.RecordCount",
        "4 GetParams",
        "4 SetValues(pNomeMae=)",
        "4 Principal.ValorCampo(DiasSaldoSalario)",
        "4 Principal.ValorCampo(CodigoSaque)",
        "4 Principal.ValorCampo(CodigoSaque)",
        "4 GetParams",
        "4 SetValues(pCodigoSaque=01)",
        "4 Principal.ValorCampo(AvosFeriasProp)",
        "4 Principal.ValorCampo(TipoEvento)",
        "4 Principal.ValorCampo(CampoRescisao)",
        "4 Principal.ValorCampo(CodigoEvento)",
        "4 Principal.ValorCampo(CodigoEstrut)",
        "4 Principal.ValorCampo(ValorEvento)",
        "4 Principal.ValorCampo(ReferEvento)",
        // The last move finds no row: the key is not compared, and C prints where the cursor stays.
        "4 Principal.Next",
        "4 Principal.Eof",
        "4 CSLShowProgress(4,4)",
        "4 Principal.ValorCampo(CodigoEmpresa)",
        "4 Principal.ValorCampo(CodigoFuncContr)",
        "4 Principal.ValorCampo(Complementar)",
        "4 RepPrintSection(8)",
        "4 RepPrintSection(9)",
        "4 RepPrintSection(10)",
        "4 GetParams",
        "4 PegarValorCampo(PensaoJud|sum(PercValor) PercValor| CodigoEmpresa = 2 and CodigoFuncContr = 30 and  "
        "TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1')",
        "4 SetValues(pPercValor=)",
        "4 RepPrintSection(11)",
        "4 SaidaCampos",
        "4 RepPrintSection(12)",
        "4 RepPrintSection(13)",
        "4 SetCSLIsPageEnd(true)",
        // The clean-up: the query given back while its parameter list is still alive.
        "4 DestruirSQL lista viva",
    };
    const TTextos Feitas = Linhas(Host);
    // Line by line, so that a fault shows as the first line out of place rather than as two long lists.
    for (std::size_t I = 0; I < std::min(Feitas.size(), Esperadas.size()); ++I) {
        ASSERT_EQ(Feitas[I], Esperadas[I]) << "na chamada " << I + 1;
    }
    EXPECT_EQ(Feitas.size(), Esperadas.size());
}

}  // namespace
