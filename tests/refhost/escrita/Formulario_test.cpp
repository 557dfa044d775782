/*
 * Checks how a form's text is read into frames and placed texts, and then whether the sample form
 * agrees with the slot tables of the receipt. Malformed forms go through one parameterized test
 * that looks at the file name, the line and the reason in the message. The sample form's tests
 * load it afresh each time, find a box by its field number and turn its parsed text back into
 * markers to compare it. They rely on the reader putting the content of a box right after its
 * caption.
 */
#include "refhost/leiaute/Formulario.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "recibo/ValoresRescisao.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// One malformed form and what its message must say. Linha counts from 1 and includes comments and
// blank lines: "# ok", an empty line and then the bad element give 3.
struct TCasoErroFormulario {
    const char* Descricao;
    const char* Texto;
    int Linha;
    const char* Trecho;  // a piece of the reason that the message must hold
};

// GoogleTest finds this through the namespace of the parameter's type, so it has to stay beside
// the struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const TCasoErroFormulario& Caso, std::ostream* Saida) { *Saida << Caso.Descricao; }

// A form that is accepted gives a text that no expected message starts with, so the caller's check
// fails without a separate test for a missing exception.
std::string MensagemAoLerFormulario(const std::string& Texto)
{
    try {
        TFormulario::DeTexto(Texto, "recibo.formulario");
    } catch (const Exception& Falha) {
        return Falha.Message();
    }
    return "(nenhuma falha)";
}

class FormularioMalformado : public ::testing::TestWithParam<TCasoErroFormulario> {};

TEST_P(FormularioMalformado, FalhaNomeandoArquivoELinha)
{
    const TCasoErroFormulario& Caso = GetParam();
    const std::string Mensagem = MensagemAoLerFormulario(Caso.Texto);
    EXPECT_THAT(Mensagem, StartsWith("formulário 'recibo.formulario', linha " + std::to_string(Caso.Linha) + ": "));
    EXPECT_THAT(Mensagem, HasSubstr(Caso.Trecho));
}

// The edges are checked as position plus size: 200 + 20 passes the 210 mm width of A4, and 290 + 8
// passes its 297 mm height. Fields 7 and 07 are the same number, hence the repeated field. Each
// description becomes part of a test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, FormularioMalformado,
    ::testing::Values(
        TCasoErroFormulario{"ElementoDesconhecido", "# ok\n\nretangulo 1 1 5 5 | x\n", 3,
                            "elemento desconhecido 'retangulo'"},
        TCasoErroFormulario{"SemBarra", "texto 1 1 5 5 oi\n", 1, "falta '|'"},
        TCasoErroFormulario{"PalavraDepoisDasMedidas", "texto 1 1 5 5 oi | x\n", 1, "'oi' depois das medidas"},
        TCasoErroFormulario{"MedidaFaltando", "texto 1 1 5 | oi\n", 1, "faltam as medidas"},
        TCasoErroFormulario{"VirgulaDecimal", "texto 1,5 1 5 5 | oi\n", 1, "use o ponto nos decimais"},
        TCasoErroFormulario{"Negativa", "texto -1 1 5 5 | oi\n", 1, "não é um número"},
        TCasoErroFormulario{"AlturaZero", "texto 1 1 5 0 | oi\n", 1, "maiores que zero"},
        TCasoErroFormulario{"ForaDaPagina", "texto 200 1 20 5 | oi\n", 1, "sai da página A4"},
        TCasoErroFormulario{"AbaixoDaPagina", "texto 1 290 20 8 | oi\n", 1, "sai da página A4"},
        TCasoErroFormulario{"CampoRepetido", "caixa 1 1 9 9 | 7 | a | b\ncaixa 1 20 9 9 | 07 | a | b\n", 2,
                            "campo 07 repetido"},
        TCasoErroFormulario{"NumeroDeCampoInvalido", "caixa 1 1 9 9 | 1a | a | b\n", 1, "número de campo '1a'"},
        TCasoErroFormulario{"CaixaSemConteudo", "caixa 1 1 9 9 | 01 | a\n", 1, "número, título e conteúdo"},
        TCasoErroFormulario{"CaixaBaixaDemais", "caixa 1 1 9 4 | 01 | a | b\n", 1, "baixa demais"},
        TCasoErroFormulario{"AlinhamentoDesconhecido", "texto 1 1 9 9 | a | justificado\n", 1,
                            "alinhamento 'justificado'"},
        TCasoErroFormulario{"DoisAlinhamentos", "texto 1 1 9 9 | a | esquerda direita\n", 1, "alinhamento"},
        TCasoErroFormulario{"TamanhoFora", "texto 1 1 9 9 | a | esquerda | 60\n", 1, "fora de 4 a 36"},
        TCasoErroFormulario{"CamposDemais", "texto 1 1 9 9 | a | esquerda | 9 | x\n", 1, "campos demais"},
        TCasoErroFormulario{"FaixaComConteudo", "faixa 1 1 9 9 | a | b\n", 1, "só o título"},
        TCasoErroFormulario{"ValorForaDeSecao", "texto 1 1 9 9 | {p:C0}\n", 1, "valores só dentro de uma seção"},
        TCasoErroFormulario{"MarcadorMalformado", "[secao 12]\ntexto 1 1 9 9 | {p:C0\n", 2, "marcador não fechado"},
        TCasoErroFormulario{"MarcadorDeReciboDesconhecido", "[secao 8]\ntexto 1 1 9 9 | {r:pagina}\n", 2, "{r:via}"},
        TCasoErroFormulario{"SecaoDesconhecida", "[secao 14]\n", 1, "seção 14 desconhecida"},
        TCasoErroFormulario{"SecaoRepetida", "[secao 9]\n[secao 9]\n", 2, "seção 9 repetida"},
        TCasoErroFormulario{"DiretivaMalformada", "[pagina 2]\n", 1, "escreva [secao N]"},
        TCasoErroFormulario{"FonteComAspas", "fonte Dejavu\" Sans\n", 1, "fonte"},
        TCasoErroFormulario{"MinimoNaoNumerico", "minimo pequeno\n", 1, "não é um número"},
        // Numbers the reader takes that are no measure: each would slip past every comparison with the page.
        TCasoErroFormulario{"XNan", "texto nan 1 5 5 | oi\n", 1, "X 'nan' não é um número"},
        TCasoErroFormulario{"YInfinito", "# y\ntexto 1 inf 5 5 | oi\n", 2, "Y 'inf' não é um número"},
        TCasoErroFormulario{"LarguraNan", "caixa 1 1 NaN 9 | 01 | a | b\n", 1, "a largura 'NaN' não é um número"},
        TCasoErroFormulario{"AlturaInfinita", "faixa 1 1 9 infinity | a\n", 1, "a altura 'infinity' não é um número"},
        TCasoErroFormulario{"TamanhoNan", "texto 1 1 9 9 | a | esquerda | nan\n", 1, "o tamanho 'nan' não é um número"},
        TCasoErroFormulario{"MinimoNan", "minimo nan\n", 1, "o tamanho 'nan' não é um número"},
        TCasoErroFormulario{"MinimoInfinito", "minimo inf\n", 1, "o tamanho 'inf' não é um número"},
        TCasoErroFormulario{"XAlemDoDouble",
                            "texto 1"
                            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                            "0000000000000000000000000000000000000000000000000000000000000000000000000000 1 5 5 | oi\n",
                            1, "está fora do intervalo dos números aceitos"},
        TCasoErroFormulario{
            "AlturaMenorQueODouble",
            "texto 1 1 5 0.0000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000001 | oi\n",
            1, "está fora do intervalo dos números aceitos"}),
    [](const auto& Caso) { return std::string(Caso.param.Descricao); });

// A form saved with a byte-order mark is refused as a template is, not read as an element named "\uFEFF#".
TEST(Formulario, MarcaDeOrdemDeBytesRecusadaComoNoModelo)
{
    // A hexadecimal escape takes in as many hexadecimal digits as follow it. It ends here because
    // # is not one; a form text beginning with a letter from a to f would need a literal of its
    // own.
    EXPECT_EQ(MensagemAoLerFormulario("\xEF\xBB\xBF# recibo\ntexto 1 1 5 5 | oi\n"),
              "formulário 'recibo.formulario': o arquivo começa com a marca de ordem de bytes (BOM) do UTF-8; "
              "salve-o como UTF-8 sem BOM");
}

TEST(Formulario, ArquivoInexistenteNomeiaOArquivo)
{
    try {
        TFormulario::Carregar("/nao/existe.formulario");
        FAIL() << "carregou um arquivo que não existe";
    } catch (const Exception& Falha) {
        // No line was reached, so the message names the file alone.
        EXPECT_EQ(Falha.Message(), "formulário '/nao/existe.formulario': não existe");
    }
}

TEST(Formulario, CaixaDaLegendaEConteudoComSeusLugares)
{
    const TFormulario Formulario = TFormulario::DeTexto(
        "minimo 6\n[secao 12]\ncaixa 10 20 60 8 | 7 | Título {p:C1} | {p:C0} | direita negrito | 10\n"
        "texto 10 30 60 8 | fixo\n",
        "f");
    EXPECT_EQ(Formulario.TamanhoMinimo(), 6);
    ASSERT_EQ(Formulario.Molduras().size(), 1u);
    // The box gives two texts, caption then content, and the plain text gives the third; only the
    // box has a frame.
    ASSERT_EQ(Formulario.Textos().size(), 3u);
    const auto& Legenda = Formulario.Textos()[0];
    const auto& Conteudo = Formulario.Textos()[1];
    const auto& Fixo = Formulario.Textos()[2];
    // The 7 of the form is padded to two digits and kept apart from the caption's own text, with
    // the blank that follows it.
    EXPECT_EQ(Legenda.Prefixo, "07 ");
    // The caption holds {p:C1}, so it has to wait for section 12 as the content does.
    EXPECT_EQ(Legenda.Secao, 12);
    EXPECT_EQ(Conteudo.Secao, 12);
    EXPECT_EQ(Conteudo.Alinhamento, TFormulario::TAlinhamento::Direita);
    EXPECT_TRUE(Conteudo.Negrito);
    EXPECT_EQ(Conteudo.Tamanho, 10);
    // Written under [secao 12] too, but it has no marker to fill, so it belongs to no section and
    // gets 0.
    EXPECT_EQ(Fixo.Secao, 0);
    // The caption sits above the content, both inside the box.
    for (const auto* Campo : {&Legenda, &Conteudo}) {
        // The box runs from 10 to 70 mm across (10 + 60) and from 20 to 28 mm down (20 + 8).
        EXPECT_GE(Campo->Area.X, 10);
        EXPECT_LE(Campo->Area.X + Campo->Area.Largura, 70);
        EXPECT_GE(Campo->Area.Y, 20);
        EXPECT_LE(Campo->Area.Y + Campo->Area.Altura, 28);
    }
    // Touching is allowed: the content may start exactly where the caption ends.
    EXPECT_LE(Legenda.Area.Y + Legenda.Area.Altura, Conteudo.Area.Y);
}

// The sample form: every field of the termination form once, nothing outside the page, no two texts on each other.
class FormularioExemplo : public ::testing::Test {
protected:
    // NRW_EXEMPLO must be a string literal, since the compiler joins it to the file name.
    TFormulario Formulario = TFormulario::Carregar(NRW_EXEMPLO "/recibo.formulario");

    // Finds the caption or the content of a numbered box, or null when the form has no such field.
    // Only captions carry the number, so the content is taken as the next text in the list; a
    // reader that stored them in another order would break this. The pointer refers to the
    // fixture's form and lives as long as it does.
    const TFormulario::TCampoTexto* Caixa(int Numero, bool Legenda) const
    {
        // Built the way the reader pads it: 7 looks for "07 " and 46 for "46 ".
        const std::string Prefixo = (Numero < 10 ? "0" : "") + std::to_string(Numero) + " ";
        const auto& Textos = Formulario.Textos();
        for (std::size_t I = 0; I < Textos.size(); ++I) {
            if (Textos[I].Prefixo == Prefixo) {
                return Legenda ? &Textos[I] : &Textos[I + 1];
            }
        }
        return nullptr;
    }
    // Puts a parsed text back into the notation of the form, so a test can compare it with a
    // marker: the pieces "Título " and parameter C1 give "Título {p:C1}". Only the origin and the
    // name of a piece are used, and an origin that is not text, parameter or column is written as
    // {r:}.
    static std::string Fonte(const TModelo::TLinhaModelo& Linha)
    {
        std::string Texto;
        for (const auto& Pedaco : Linha.Pedacos) {
            Texto += Pedaco.Origem == TModelo::TOrigem::Texto       ? Pedaco.Texto
                     : Pedaco.Origem == TModelo::TOrigem::Parametro ? "{p:" + Pedaco.Texto + "}"
                     : Pedaco.Origem == TModelo::TOrigem::Coluna    ? "{c:" + Pedaco.Texto + "}"
                                                                    : "{r:" + Pedaco.Texto + "}";
        }
        return Texto;
    }
};

TEST_F(FormularioExemplo, TemOsCampos01A59UmaVezCada)
{
    std::set<std::string> Numeros;
    for (const auto& Campo : Formulario.Textos()) {
        if (!Campo.Prefixo.empty()) {
            // insert reports whether the number was new, which is how a field drawn twice is
            // caught.
            EXPECT_TRUE(Numeros.insert(Campo.Prefixo).second) << Campo.Prefixo;
        }
    }
    // Two-digit numbers sort as text in the same order as they count, so 59 distinct ones running
    // from 01 to 59 leave no gap.
    EXPECT_EQ(Numeros.size(), 59u);
    EXPECT_EQ(*Numeros.begin(), "01 ");
    EXPECT_EQ(*Numeros.rbegin(), "59 ");
}

TEST_F(FormularioExemplo, TextosNaoSeSobrepoem)
{
    const auto& Textos = Formulario.Textos();
    for (std::size_t I = 0; I < Textos.size(); ++I) {
        const auto& A = Textos[I].Area;
        EXPECT_LE(A.X + A.Largura, TFormulario::LarguraPagina);
        EXPECT_LE(A.Y + A.Altura, TFormulario::AlturaPagina);
        for (std::size_t J = I + 1; J < Textos.size(); ++J) {
            const auto& B = Textos[J].Area;
            // Two areas are apart when one ends before the other begins, across or down.
            // Neighbours often share an edge, such as one ending at 70 and the next starting
            // there; the 1e-6 mm keeps the rounding of such sums from counting as an overlap.
            const bool Separados = A.X + A.Largura <= B.X + 1e-6 || B.X + B.Largura <= A.X + 1e-6 ||
                                   A.Y + A.Altura <= B.Y + 1e-6 || B.Y + B.Altura <= A.Y + 1e-6;
            EXPECT_TRUE(Separados) << Fonte(Textos[I].Texto) << " e " << Fonte(Textos[J].Texto) << " no mesmo lugar";
        }
    }
}

// Each payment and deduction box shows the slot its field number is summed into, from the sections that know it.
TEST_F(FormularioExemplo, VerbasMostramOSlotDeCadaCampo)
{
    for (int Campo = PrimeiroCampo; Campo <= UltimoCampo; ++Campo) {
        const TCasoCampo Caso = CasoDoCampo(Campo);
        // A negative slot means that the field switch sums nothing into a slot for this field. The
        // totals are among these and are checked further down.
        if (Caso.SlotValor < 0) {
            continue;
        }
        const auto* Conteudo = Caixa(Campo, false);
        // An assertion, not an expectation, because the lines below read through the pointer.
        ASSERT_NE(Conteudo, nullptr) << Campo;
        EXPECT_EQ(Fonte(Conteudo->Texto), "{p:C" + std::to_string(Caso.SlotValor) + "}") << Campo;
        // The amounts are filled in by section 12; a box tied to an earlier section would be drawn
        // without its value.
        EXPECT_GE(Conteudo->Secao, 12) << Campo;
    }
    // The slots summed by event code, whatever the row's field, are the form's totals: gross (46, a field the
    // field switch gives no slot of its own), deductions (54) and net (55). Which box shows which total is the form's
    // layout, written here; which slots are summed by event code is the slot table's.
    const std::map<int, int> CaixaDoTotal = {{27, 46}, {40, 54}, {41, 55}};
    // Collected from the slot table, so the map above cannot drift from it unnoticed.
    std::set<int> SlotsPorCodigo;
    for (int Indice = 0; Indice < QuantidadeSlots; ++Indice) {
        if (Slot(Indice).Conteudo == TConteudoSlot::CodigosEvento) {
            SlotsPorCodigo.insert(Indice);
        }
    }
    std::set<int> SlotsDosTotais;
    for (const auto& [SlotTotal, Campo] : CaixaDoTotal) {
        SlotsDosTotais.insert(SlotTotal);
        // If the field switch summed this field into a slot too, the form would have two
        // candidates for one box.
        EXPECT_EQ(CasoDoCampo(Campo).SlotValor, -1) << Campo << " soma linhas num slot de campo";
        const auto* Conteudo = Caixa(Campo, false);
        ASSERT_NE(Conteudo, nullptr) << Campo;
        EXPECT_EQ(Fonte(Conteudo->Texto), "{p:C" + std::to_string(SlotTotal) + "}") << Campo;
        EXPECT_GE(Conteudo->Secao, 12) << Campo;
    }
    // Compared as whole sets: a slot newly summed by event code but lacking a box in the map
    // fails, and so does a box whose slot is no longer summed that way.
    EXPECT_EQ(SlotsDosTotais, SlotsPorCodigo);
    for (int Indice = 0; Indice < QuantidadeSlots; ++Indice) {
        const TSlot& Descricao = Slot(Indice);
        if (Descricao.Conteudo != TConteudoSlot::Descricao) {
            continue;
        }
        // The field number is what follows the first ten characters of the slot's parameter. A
        // parameter shorter than that, or without digits there, makes substr or stoi throw and
        // fails the test.
        const int Campo = std::stoi(std::string(Descricao.Parametro.substr(10)));
        // The title of a free line is the slot alone; the field number is in the prefix, which
        // Fonte leaves out.
        EXPECT_EQ(Fonte(Caixa(Campo, true)->Texto), "{p:C" + std::to_string(Indice) + "}") << Campo;
    }
}

TEST_F(FormularioExemplo, QuantidadesAoLadoDeSuasLinhas)
{
    const std::pair<int, const char*> Quantidades[] = {{30, "{p:C1}"}, {31, "{p:C3}"},  {32, "{p:C5}"},
                                                       {34, "{p:C8}"}, {36, "{p:C11}"}, {40, "{p:C16}"}};
    for (const auto& [Campo, Marcador] : Quantidades) {
        // The quantity shares the caption with fixed words, so a piece of it is enough: box 31
        // shows C3 beside its title, and the amount below.
        EXPECT_THAT(Fonte(Caixa(Campo, true)->Texto), HasSubstr(Marcador)) << Campo;
    }
    // The withdrawal code has no number of its own: it stands in the row of field 26.
    const auto& Textos = Formulario.Textos();
    // Compared with the whole text, so the marker must stand alone and not inside a longer
    // caption.
    const auto Saque = std::find_if(Textos.begin(), Textos.end(),
                                    [](const auto& Campo) { return Fonte(Campo.Texto) == "{p:pCodigoSaque}"; });
    ASSERT_NE(Saque, Textos.end());
    // Its label must be declared immediately before it in the form, since this looks at the
    // previous text in the list.
    EXPECT_EQ(Fonte((Saque - 1)->Texto), "Código de saque FGTS");
    // The row is that of the content of box 26, which lies below the caption, not that of the
    // frame. The comparison is exact, so a slightly different height in the form fails it.
    EXPECT_EQ(Saque->Area.Y, Caixa(26, false)->Area.Y);
}

}  // namespace
