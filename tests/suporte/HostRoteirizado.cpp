/*
 * Plays the report host for a test and keeps a log of what is asked of it. A call enters through a
 * recorder, which notes it with Registrar and then forwards it to an answering object; the data
 * sets do both in one class. Registrar is also where a chosen call is made to fail, before any
 * answer is given. The answers come from maps and functions held by THostRoteirizado, which the
 * test fills beforehand. Afterwards the test reads the log through Sequencia, Roteiro and Contar,
 * and the printed sections through ParametrosNaSecao.
 */
#include "tests/suporte/HostRoteirizado.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/Formatacao.h"
#include "tests/suporte/VigiaLiberacao.h"

const std::string THostRoteirizado::MascaraValor = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";
const std::string THostRoteirizado::MascaraHoras = "THM;AL;ER;MP(HHH:NN)";

namespace {

const char* TextoLogico(bool Valor) { return Valor ? "true" : "false"; }

// Takes Prefixo off the front of Texto; false, and Texto as it was, when Texto does not start with it. The two
// patterns the host matches are read by hand: std::regex made this file cost more to compile than the rest of the
// test support together, in every build.
bool TirarPrefixo(std::string_view& Texto, std::string_view Prefixo)
{
    // substr cuts the count down to what is left, so a Texto shorter than the prefix simply
    // compares unequal.
    if (Texto.substr(0, Prefixo.size()) != Prefixo) {
        return false;
    }
    Texto.remove_prefix(Prefixo.size());
    return true;
}

// Takes an integer written as -?[0-9]+ off the front of Texto; nothing when there is none.
std::optional<std::string> TirarInteiro(std::string_view& Texto)
{
    // The sign is skipped before the digits are counted, so a lone "-" ends with Fim equal to
    // Sinal and is refused with Texto untouched. From "-12 and", Sinal is 1 and Fim is 3: "-12" is
    // returned and " and" is left.
    const std::size_t Sinal = !Texto.empty() && Texto.front() == '-' ? 1 : 0;
    std::size_t Fim = Sinal;
    while (Fim < Texto.size() && Texto[Fim] >= '0' && Texto[Fim] <= '9') {
        ++Fim;
    }
    if (Fim == Sinal) {
        return std::nullopt;
    }
    std::string Inteiro(Texto.substr(0, Fim));
    Texto.remove_prefix(Fim);
    return Inteiro;
}

// Writes a list as name:type:direction=value, joined by semicolons, so that the log can be
// compared as text. An integer input parameter pCodigoEmpresa holding 1 gives
// "pCodigoEmpresa:ftInteger:in=1"; a null list gives "nil", while an empty one gives an empty
// text.
std::string TextoParametros(const TParams* Params)
{
    if (Params == nullptr) {
        return "nil";
    }
    // Indexed by DataType(), so the names must stay in the order of the enum's values, and a
    // parameter passed here must have one of these four types.
    static const char* const NomesTipo[] = {"ftUnknown", "ftInteger", "ftSmallint", "ftString"};
    std::string Texto;
    for (int I = 0; I < Params->Count(); ++I) {
        const TParam& Item = Params->Items(I);
        Texto += (I > 0 ? ";" : "") + Item.Name() + ":" + NomesTipo[Item.DataType()] +
                 (Item.ParamType() == ptInput ? ":in=" : ":?=") + Item.AsString();
    }
    return Texto;
}

}  // namespace

TControleRoteirizado::~TControleRoteirizado() = default;

// --- The recording data set ---

TDataSetRoteirizado::TDataSetRoteirizado(THostRoteirizado& Host, std::string Nome,
                                         std::unique_ptr<TDataSetMemoria> Dados)
    : FHost(Host), FNome(std::move(Nome)), FDados(std::move(Dados))
{
}

TDataSetRoteirizado::~TDataSetRoteirizado() = default;

// As in the other operations of this class, the call is recorded before it is carried out. An
// injected failure therefore leaves the cursor where it was, and a move on the main data set is
// logged with the row it started from.
void TDataSetRoteirizado::First()
{
    FHost.Registrar(FNome + ".First");
    FDados->First();
}
void TDataSetRoteirizado::Next()
{
    FHost.Registrar(FNome + ".Next");
    FDados->Next();
}
void TDataSetRoteirizado::Prior()
{
    FHost.Registrar(FNome + ".Prior");
    FDados->Prior();
}
// Const methods can record too, because FHost is a reference and its object is not const through
// it. Testing for the end thus counts as a call and can be the one chosen to fail.
bool TDataSetRoteirizado::Eof() const
{
    FHost.Registrar(FNome + ".Eof");
    return FDados->Eof();
}
int TDataSetRoteirizado::RecordCount() const
{
    FHost.Registrar(FNome + ".RecordCount");
    return FDados->RecordCount();
}
int TDataSetRoteirizado::RecNo() const
{
    FHost.Registrar(FNome + ".RecNo");
    return FDados->RecNo();
}
int TDataSetRoteirizado::FieldCount() const
{
    FHost.Registrar(FNome + ".FieldCount");
    return FDados->FieldCount();
}

const std::string& TDataSetRoteirizado::NomeCampo(int Indice) const
{
    FHost.Registrar(FNome + ".NomeCampo", IntToStr(Indice));
    return FDados->NomeCampo(Indice);
}

int TDataSetRoteirizado::IndiceCampo(const std::string& Nome) const
{
    FHost.Registrar(FNome + ".IndiceCampo", Nome);
    return FDados->IndiceCampo(Nome);
}

Variant TDataSetRoteirizado::ValorCampo(int Indice) const
{
    // The name is read from FDados directly, so looking it up adds no NomeCampo entry to the log.
    // An index without a column is logged as its number, and the read below is still passed on.
    const std::string Coluna = FDados->TemCampo(Indice) ? FDados->NomeCampo(Indice) : IntToStr(Indice);
    FHost.Registrar(FNome + ".ValorCampo", Coluna);
    return FDados->ValorCampo(Indice);
}

// --- What the host answers ---
// These objects only answer; the recorders below note every call and pass it on to them, so the plug-in never
// reaches an answer without the call being recorded (and failed, when it is the one chosen to fail).

class THostRoteirizado::TConsulta : public TnpqQuery {
public:
    explicit TConsulta(THostRoteirizado& Host) : FHost(Host) {}
    // Looked up at each call, so data set later by DefinirDados is what the plug-in gets next. The
    // host keeps ownership.
    TDataSet* GetDataQuery() override { return FHost.FDadosPrincipais.get(); }

private:
    THostRoteirizado& FHost;
};

class THostRoteirizado::TParametros : public TnpqPowerParam {
public:
    explicit TParametros(THostRoteirizado& Host) : FHost(Host) {}
    // A name that was never set reads as an empty string, the same as one set to empty.
    std::string GetValues(const std::string& Nome) override { return FHost.Parametro(Nome); }
    // Goes into the same map that DefinirParametro fills, so a value the plug-in sets can be read
    // back by the test and replaces one the test had given.
    void SetValues(const std::string& Nome, const std::string& Valor) override { FHost.FValores[Nome] = Valor; }
    TnpqParamItem* ParamUnCheck(const std::string& Nome) override
    {
        const auto Item = FHost.FItens.find(Nome);
        return Item == FHost.FItens.end() ? nullptr : Item->second.get();
    }

private:
    THostRoteirizado& FHost;
};

class THostRoteirizado::TRelatorio : public TnrwReport {
public:
    explicit TRelatorio(THostRoteirizado& Host) : FHost(Host) {}

    // There is just one query, at index 0; any other index answers null.
    TnpqQuery* GetQueries(std::int32_t Indice) override { return Indice == 0 ? FHost.FConsulta.get() : nullptr; }
    TnpqPowerParam* GetParams() override { return FHost.FParametros.get(); }
    void MsgConfigurar(const std::string* /*Textos*/, std::int32_t /*IndiceMaximo*/) override {}
    void MsgMensagem(TnTipoMensagem /*Tipo*/, const std::string& /*Texto*/) override {}
    void RepPrintSection(std::int32_t Secao) override
    {
        TSecaoImpressa Impressa{Secao, FHost.LinhaAtual(), {}};
        // The whole map is copied, since later calls to SetValues go on changing FValores. The
        // copy is made only on request; otherwise the section is kept with an empty map.
        if (FHost.FGuardarParametros) {
            Impressa.Parametros = FHost.FValores;
        }
        FHost.FSecoes.push_back(std::move(Impressa));
    }
    bool CSLShowProgress(std::int32_t /*Posicao*/, std::int32_t /*Total*/) override
    {
        // Answers true on exactly one call. With FPararNoProgresso at 3 and the count starting
        // from zero, the first two calls give false, the third true and the fourth false again.
        return ++FHost.FChamadasProgresso == FHost.FPararNoProgresso;
    }
    void SetCSLIsPageEnd(bool /*Valor*/) override {}

private:
    THostRoteirizado& FHost;
};

class THostRoteirizado::TFuncoes : public THostFuncoes {
public:
    explicit TFuncoes(THostRoteirizado& Host) : FHost(Host) {}

    TDataSet* ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool /*Abrir*/, bool /*Preparar*/,
                          std::int32_t /*MaxLinhas*/, const std::string& /*Complemento*/, TnSQLConnection* /*Conexao*/,
                          bool /*Cache*/) override
    {
        if (NomeConsulta != "Dependente02" || Params == nullptr) {
            throw Exception("Consulta desconhecida do host de teste: " + NomeConsulta);
        }
        auto DataSet = std::make_unique<TDataSetRoteirizado>(FHost, "Dependente02", FHost.ConsultaDependente(*Params));
        // Taken before the move below, after which DataSet would be null. The map owns the data
        // set and the caller only borrows it, until DestruirSQL erases the entry.
        TDataSet* Emprestado = DataSet.get();
        FHost.FDataSetsAbertos[Emprestado] = std::move(DataSet);
        return Emprestado;
    }

    void RefreshSQL(TDataSet* DataSet, TParams* Params, bool /*Preparar*/) override
    {
        const auto Aberto = FHost.FDataSetsAbertos.find(DataSet);
        if (Aberto == FHost.FDataSetsAbertos.end() || Params == nullptr) {
            throw Exception("RefreshSQL de um data set que o host de teste não abriu.");
        }
        // The rows are exchanged inside the data set already open, so the pointer the plug-in
        // holds stays valid.
        Aberto->second->Substituir(FHost.ConsultaDependente(*Params));
    }

    void DestruirSQL(TDataSet* DataSet) override
    {
        // Erasing the entry destroys the data set. A null pointer is accepted and does nothing,
        // while destroying the same data set twice raises, because the second erase finds no
        // entry.
        if (DataSet != nullptr && FHost.FDataSetsAbertos.erase(DataSet) == 0) {
            throw Exception("DestruirSQL de um data set que o host de teste não abriu.");
        }
    }

    Variant PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                            const std::string& Condicao) override
    {
        // Answers only the pension condition of one contract, written exactly as the receipt writes it.
        std::string_view Resto = Condicao;
        std::optional<std::string> Empresa;
        std::optional<std::string> Contrato;
        // Each step takes its piece off the front of Resto, so the order of the steps is the order
        // of the text, and the final comparison refuses anything extra at the end. A condition
        // starting " CodigoEmpresa = 1 and CodigoFuncContr = 20" leaves "1" in Empresa and "20" in
        // Contrato. The spaces count, including the double one before TipoPgto.
        const bool Reconhecida = TirarPrefixo(Resto, " CodigoEmpresa = ") && (Empresa = TirarInteiro(Resto)) &&
                                 TirarPrefixo(Resto, " and CodigoFuncContr = ") && (Contrato = TirarInteiro(Resto)) &&
                                 Resto == " and  TipoPgto = 1 and IMPRIMIRCAMPO27RESC = '1'";
        if (Tabela != "PensaoJud" || Expressao != "sum(PercValor) PercValor" || !Reconhecida) {
            throw Exception("PegarValorCampo inesperado no host de teste: " + Tabela + "|" + Expressao + "|" +
                            Condicao);
        }
        // Both numbers are present here, because an unrecognised condition has already raised. A
        // contract with no pension set answers null, as SQL's sum does over no rows; stoi raises
        // when the digits do not fit an int.
        const auto Soma = FHost.FPensoes.find({std::stoi(*Empresa), std::stoi(*Contrato)});
        return Soma == FHost.FPensoes.end() ? Variant::Nulo() : Soma->second;
    }

    std::string nFormatStr(const std::string& Mascara, const Variant& Valor) override
    {
        return FHost.FFormatador(Mascara, Valor);
    }

    std::int32_t AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data) override
    {
        return FHost.FAvos(CodigoEmpresa, CodigoFuncContr, Data);
    }

private:
    THostRoteirizado& FHost;
};

// --- The recorders: forwarding wrappers that note each call first ---

class THostRoteirizado::TConsultaGravada : public TConsultaEncaminhadora {
public:
    TConsultaGravada(THostRoteirizado& Host, TnpqQuery& Destino) : TConsultaEncaminhadora(Destino), FHost(Host) {}
    TDataSet* GetDataQuery() override
    {
        // Recording comes first in the recorders: when Registrar raises, the answering object is
        // never reached and its state does not change.
        FHost.Registrar("GetDataQuery");
        return TConsultaEncaminhadora::GetDataQuery();
    }

private:
    THostRoteirizado& FHost;
};

class THostRoteirizado::TParametrosGravados : public TParametrosEncaminhador {
public:
    TParametrosGravados(THostRoteirizado& Host, TnpqPowerParam& Destino) : TParametrosEncaminhador(Destino), FHost(Host)
    {
    }
    std::string GetValues(const std::string& Nome) override
    {
        FHost.Registrar("GetValues", Nome);
        return TParametrosEncaminhador::GetValues(Nome);
    }
    void SetValues(const std::string& Nome, const std::string& Valor) override
    {
        // Roteiro recognises receipt values by this form, name and value joined by "=" without
        // spaces: setting C12 to M5 is logged as "C12=M5".
        FHost.Registrar("SetValues", Nome + "=" + Valor);
        TParametrosEncaminhador::SetValues(Nome, Valor);
    }
    TnpqParamItem* ParamUnCheck(const std::string& Nome) override
    {
        FHost.Registrar("ParamUnCheck", Nome);
        return TParametrosEncaminhador::ParamUnCheck(Nome);
    }

private:
    THostRoteirizado& FHost;
};

// Hands out the recorders of the query and the parameter list in place of what the answering report gives.
class THostRoteirizado::TRelatorioGravado : public TRelatorioEncaminhador {
public:
    TRelatorioGravado(THostRoteirizado& Host, TnrwReport& Destino) : TRelatorioEncaminhador(Destino), FHost(Host) {}

    TnpqQuery* GetQueries(std::int32_t Indice) override
    {
        FHost.Registrar("GetQueries", IntToStr(Indice));
        TnpqQuery* Consulta = TRelatorioEncaminhador::GetQueries(Indice);
        // The answering report only decides whether there is a query. Returning its pointer
        // instead of the recorder would let GetDataQuery go by unlogged.
        return Consulta == nullptr ? nullptr : FHost.FConsultaGravada.get();
    }
    TnpqPowerParam* GetParams() override
    {
        FHost.Registrar("GetParams");
        TnpqPowerParam* Parametros = TRelatorioEncaminhador::GetParams();
        return Parametros == nullptr ? nullptr : FHost.FParametrosGravados.get();
    }
    void MsgConfigurar(const std::string* Textos, std::int32_t IndiceMaximo) override
    {
        std::string Lista;
        // IndiceMaximo is the last valid index, not the count: two texts come with 1, and -1 means
        // an empty list.
        for (std::int32_t I = 0; I <= IndiceMaximo; ++I) {
            Lista += (I > 0 ? "," : "") + Textos[I];
        }
        FHost.Registrar("MsgConfigurar", Lista);
        TRelatorioEncaminhador::MsgConfigurar(Textos, IndiceMaximo);
    }
    void MsgMensagem(TnTipoMensagem Tipo, const std::string& Texto) override
    {
        FHost.Registrar("MsgMensagem", IntToStr(static_cast<int>(Tipo)) + "," + Texto);
        TRelatorioEncaminhador::MsgMensagem(Tipo, Texto);
    }
    void RepPrintSection(std::int32_t Secao) override
    {
        FHost.Registrar("RepPrintSection", IntToStr(Secao));
        TRelatorioEncaminhador::RepPrintSection(Secao);
    }
    bool CSLShowProgress(std::int32_t Posicao, std::int32_t Total) override
    {
        FHost.Registrar("CSLShowProgress", IntToStr(Posicao) + "," + IntToStr(Total));
        return TRelatorioEncaminhador::CSLShowProgress(Posicao, Total);
    }
    void SetCSLIsPageEnd(bool Valor) override
    {
        FHost.Registrar("SetCSLIsPageEnd", TextoLogico(Valor));
        TRelatorioEncaminhador::SetCSLIsPageEnd(Valor);
    }

private:
    THostRoteirizado& FHost;
};

class THostRoteirizado::TFuncoesGravadas : public TFuncoesEncaminhador {
public:
    TFuncoesGravadas(THostRoteirizado& Host, THostFuncoes& Destino) : TFuncoesEncaminhador(Destino), FHost(Host) {}

    TDataSet* ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool Abrir, bool Preparar,
                          std::int32_t MaxLinhas, const std::string& Complemento, TnSQLConnection* Conexao,
                          bool Cache) override
    {
        // The 0 is a placeholder for the row, which Registrar fills in. The last value numbers the
        // parameter list, so a test can tell whether two calls were given the same list object.
        FHost.Registrar({"ExecutarSQL",
                         NomeConsulta + "," + TextoParametros(Params) + "," + TextoLogico(Abrir) + "," +
                             TextoLogico(Preparar) + "," + IntToStr(MaxLinhas) + "," + Complemento + "," +
                             (Conexao == nullptr ? "nil" : "conexao") + "," + TextoLogico(Cache),
                         0, FHost.NumeroDaLista(Params)});
        // Set only after Registrar returns, so a call that fails by injection does not change
        // which list DestruirSQL checks. By then NumeroDaLista has put the list under watch.
        FHost.FListaDependente = Params;
        return TFuncoesEncaminhador::ExecutarSQL(NomeConsulta, Params, Abrir, Preparar, MaxLinhas, Complemento, Conexao,
                                                 Cache);
    }

    void RefreshSQL(TDataSet* DataSet, TParams* Params, bool Preparar) override
    {
        FHost.Registrar(
            {"RefreshSQL", TextoParametros(Params) + "," + TextoLogico(Preparar), 0, FHost.NumeroDaLista(Params)});
        FHost.FListaDependente = Params;
        TFuncoesEncaminhador::RefreshSQL(DataSet, Params, Preparar);
    }

    void DestruirSQL(TDataSet* DataSet) override
    {
        TChamada Chamada{"DestruirSQL", {}};
        // Notes whether the parameter list last given to ExecutarSQL or RefreshSQL still exists at
        // this moment. It is worked out before recording, so the log holds it even when this very
        // call is made to fail.
        Chamada.ListaViva = FHost.FListaDependente != nullptr && !Liberado(FHost.FListaDependente);
        FHost.Registrar(std::move(Chamada));
        TFuncoesEncaminhador::DestruirSQL(DataSet);
    }

    Variant PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                            const std::string& Condicao) override
    {
        FHost.Registrar("PegarValorCampo", Tabela + "|" + Expressao + "|" + Condicao);
        return TFuncoesEncaminhador::PegarValorCampo(Tabela, Expressao, Condicao);
    }

    std::string nFormatStr(const std::string& Mascara, const Variant& Valor) override
    {
        FHost.Registrar("nFormatStr", Mascara + "|" + Valor.TextoSimples());
        return TFuncoesEncaminhador::nFormatStr(Mascara, Valor);
    }

    std::int32_t AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data) override
    {
        FHost.Registrar("AvosLicMat",
                        IntToStr(CodigoEmpresa) + "," + IntToStr(CodigoFuncContr) + "," + DataParaTextoISO(Data));
        return TFuncoesEncaminhador::AvosLicMat(CodigoEmpresa, CodigoFuncContr, Data);
    }

private:
    THostRoteirizado& FHost;
};

// --- The host ---

THostRoteirizado::THostRoteirizado()
    : FRelatorio(std::make_unique<TRelatorio>(*this)),
      FParametros(std::make_unique<TParametros>(*this)),
      FConsulta(std::make_unique<TConsulta>(*this)),
      FFuncoes(std::make_unique<TFuncoes>(*this)),
      FRelatorioGravado(std::make_unique<TRelatorioGravado>(*this, *FRelatorio)),
      FParametrosGravados(std::make_unique<TParametrosGravados>(*this, *FParametros)),
      FConsultaGravada(std::make_unique<TConsultaGravada>(*this, *FConsulta)),
      FFuncoesGravadas(std::make_unique<TFuncoesGravadas>(*this, *FFuncoes)),
      FAvos([](std::int32_t, std::int32_t, TDateTime) { return 0; }),
      FFormatador([](const std::string& Mascara, const Variant& Valor) {
          // Masks are compared whole. A value whose plain text is 10 becomes "M10" with
          // MascaraValor and "H10" with MascaraHoras; with any other mask it becomes "?", the mask
          // and 10, which shows the unexpected mask in the output.
          const std::string Prefixo = Mascara == MascaraValor ? "M" : Mascara == MascaraHoras ? "H" : "?" + Mascara;
          return Prefixo + Valor.TextoSimples();
      })
{
    // Registrar reads the row of the main data set on each call, so there must be one, even if
    // empty, before a recorder can be used.
    DefinirLinhas({});
    // Done last, when the recorders are built: from here on the functions the plug-in calls are
    // the recording ones.
    FInstalacao = std::make_unique<TInstalacaoHostFuncoes>(*FFuncoesGravadas);
}

// Defined here because the nested classes are complete only in this source, and unique_ptr needs
// the complete type to delete them.
THostRoteirizado::~THostRoteirizado() = default;

TnrwReport* THostRoteirizado::Relatorio() { return FRelatorioGravado.get(); }

THostFuncoes& THostRoteirizado::Funcoes() { return *FFuncoesGravadas; }

// Numbers the parameter lists from 1 in the order they are first seen, and gives 0 for null. A
// list is known by its address, which the allocator may reuse, so an address already freed does
// not count as the same list and gets a new number.
int THostRoteirizado::NumeroDaLista(const TParams* Params)
{
    if (Params == nullptr) {
        return 0;
    }
    for (std::size_t I = FListas.size(); I-- > 0;) {
        if (FListas[I] == Params && !Liberado(Params)) {
            return static_cast<int>(I) + 1;
        }
    }
    FListas.push_back(Params);
    // Without the watch, Liberado could not tell this list from a later one at the same address.
    VigiarLiberacao(Params);
    return static_cast<int>(FListas.size());
}

void THostRoteirizado::DefinirDados(std::unique_ptr<TDataSetMemoria> Dados)
{
    // Destroys the previous main data set, so a pointer obtained earlier from GetDataQuery must no
    // longer be used. The name becomes the prefix of its entries in the log, as in
    // "Principal.Next".
    FDadosPrincipais = std::make_unique<TDataSetRoteirizado>(*this, "Principal", std::move(Dados));
}

void THostRoteirizado::DefinirParametro(const std::string& Nome, const std::string& Valor) { FValores[Nome] = Valor; }

std::string THostRoteirizado::Parametro(const std::string& Nome) const
{
    const auto Valor = FValores.find(Nome);
    return Valor == FValores.end() ? std::string() : Valor->second;
}

TnpqParamItem& THostRoteirizado::AdicionarItemParametro(const std::string& Nome)
{
    auto& Item = FItens[Nome];
    // Adding a name again replaces its item, and a reference returned for the earlier one is no
    // longer valid.
    Item = std::make_unique<TnpqParamItem>();
    return *Item;
}

void THostRoteirizado::DefinirNomeMae(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, const std::string& Nome)
{
    FNomesMae[{CodigoEmpresa, CodigoFuncContr}] = Nome;
}

void THostRoteirizado::DefinirConsultaDependente(
    std::function<std::unique_ptr<TDataSetMemoria>(const TParams&)> Consulta)
{
    FConsultaDependente = std::move(Consulta);
}

void THostRoteirizado::DefinirPensao(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, Variant Soma)
{
    FPensoes[{CodigoEmpresa, CodigoFuncContr}] = std::move(Soma);
}

void THostRoteirizado::DefinirAvosLicMat(std::function<std::int32_t(std::int32_t, std::int32_t, TDateTime)> Avos)
{
    FAvos = std::move(Avos);
}

void THostRoteirizado::DefinirFormatador(std::function<std::string(const std::string&, const Variant&)> Formatador)
{
    FFormatador = std::move(Formatador);
}

std::unique_ptr<TDataSetMemoria> THostRoteirizado::ConsultaDependente(const TParams& Params) const
{
    // A function given by the test takes over completely; the names set by DefinirNomeMae are then
    // not consulted.
    if (FConsultaDependente) {
        return FConsultaDependente(Params);
    }
    const TParam* Empresa = Params.FindParam("pCodigoEmpresa");
    const TParam* Contrato = Params.FindParam("pCodigoFuncContr");
    std::vector<TDataSetMemoria::TLinha> Linhas;
    // A missing parameter or a contract without a name is not an error: the result has both
    // columns and no rows. With the name set for company 1 and contract 20, parameters 1 and 20
    // give a single row, holding code 1 and that name.
    if (Empresa != nullptr && Contrato != nullptr) {
        const auto Nome = FNomesMae.find({Empresa->AsInteger(), Contrato->AsInteger()});
        if (Nome != FNomesMae.end()) {
            Linhas.push_back({Variant(1), Variant(Nome->second)});
        }
    }
    return std::make_unique<TDataSetMemoria>(
        std::vector<TColuna>{{"CodigoDependente", TTipoCampo::Inteiro}, {"NomeDependente", TTipoCampo::Texto}},
        std::move(Linhas));
}

// Must not go through the recorded RecNo: that calls Registrar, which calls this method again,
// without end.
int THostRoteirizado::LinhaAtual() const { return FDadosPrincipais->RecNoSemRegistro(); }

std::string THostRoteirizado::MensagemFalha(int Chamada, const std::string& Operacao)
{
    return "falha injetada na chamada " + IntToStr(Chamada) + " (" + Operacao + ")";
}

void THostRoteirizado::Registrar(const std::string& Operacao, const std::string& Argumentos)
{
    Registrar(TChamada{Operacao, Argumentos});
}

void THostRoteirizado::Registrar(TChamada Chamada)
{
    ++FTotalChamadas;
    // This is the row of the main data set even when the call concerns another one, and it
    // overwrites whatever the caller had put there.
    Chamada.Linha = LinhaAtual();
    // Copied before the move below empties Chamada, since the comparison and the failure message
    // still need it.
    const std::string Operacao = Chamada.Operacao;
    FChamadas.push_back(std::move(Chamada));
    // Calls are counted from 1, so a number picks one call, while FFalharSempreEm picks each call
    // of that operation. The call is already in the log when it fails, so the log shows the
    // attempt as its last entry at that point.
    if (FTotalChamadas == FFalharNaChamada || (!FFalharSempreEm.empty() && Operacao == FFalharSempreEm)) {
        if (FFalhaEstrangeira) {
            throw TFalhaEstrangeira{MensagemFalha(FTotalChamadas, Operacao)};
        }
        throw Exception(MensagemFalha(FTotalChamadas, Operacao));
    }
}

std::vector<std::string> THostRoteirizado::Sequencia(const std::vector<std::string>& Operacoes) const
{
    std::vector<std::string> Textos;
    for (const TChamada& Chamada : FChamadas) {
        // Operacoes only filters: the result follows the order of the calls, and an operation that
        // never happened adds nothing.
        if (std::find(Operacoes.begin(), Operacoes.end(), Chamada.Operacao) != Operacoes.end()) {
            Textos.push_back(Chamada.Texto());
        }
    }
    return Textos;
}

std::vector<std::string> THostRoteirizado::Roteiro() const
{
    // A receipt value: C, its number, =.
    const auto DefineCampo = [](const TChamada& Chamada) {
        std::string_view Argumentos = Chamada.Argumentos;
        // The minus is refused first because TirarInteiro would accept it. "C12=M5" is a receipt
        // value; "C-1=x", "C=x" and "CNPJ=1" are not, and stay in the script as ordinary calls.
        return Chamada.Operacao == "SetValues" && TirarPrefixo(Argumentos, "C") && !Argumentos.empty() &&
               Argumentos.front() != '-' && TirarInteiro(Argumentos) && TirarPrefixo(Argumentos, "=");
    };
    // Built as a separate list so that looking at the next entry below skips any data set
    // operation logged in between.
    std::vector<const TChamada*> DoRelatorio;
    for (const TChamada& Chamada : FChamadas) {
        if (Chamada.Operacao.find('.') == std::string::npos) {
            DoRelatorio.push_back(&Chamada);  // data set operations are left out
        }
    }
    std::vector<std::string> Textos;
    // Length of the run of receipt values not yet written out; 0 means that no run is open.
    int SequenciaCampos = 0;
    for (std::size_t I = 0; I < DoRelatorio.size(); ++I) {
        const TChamada& Chamada = *DoRelatorio[I];
        // A GetParams ahead of the first value can be told only by what follows it. GetParams, C1,
        // nFormatStr, GetParams, C2, RepPrintSection comes out as "SetValues(C*)x2" and then the
        // section. If nFormatStr stands between the first GetParams and C1, both are kept as lines
        // of their own.
        const bool AntesDeCampo = I + 1 < DoRelatorio.size() && DefineCampo(*DoRelatorio[I + 1]);
        // The parameter list asked for a setting, and the masks among the settings, belong to the field output.
        const bool DaSaida = DefineCampo(Chamada) ||
                             (Chamada.Operacao == "GetParams" && (AntesDeCampo || SequenciaCampos > 0)) ||
                             (Chamada.Operacao == "nFormatStr" && SequenciaCampos > 0);
        if (DaSaida) {
            // Only the values are counted; the GetParams and nFormatStr calls inside the run are
            // dropped without changing its length.
            SequenciaCampos += DefineCampo(Chamada) ? 1 : 0;
            continue;
        }
        // The first call outside the run closes it, so the summary has to be written before that
        // call to keep the order.
        if (SequenciaCampos > 0) {
            Textos.push_back("SetValues(C*)x" + IntToStr(SequenciaCampos));
            SequenciaCampos = 0;
        }
        Textos.push_back(Chamada.Texto());
    }
    // A run that reaches the end of the log has no later call to close it.
    if (SequenciaCampos > 0) {
        Textos.push_back("SetValues(C*)x" + IntToStr(SequenciaCampos));
    }
    return Textos;
}

int THostRoteirizado::Contar(const std::string& Operacao) const
{
    // The name must match in full; operations on a data set carry its name, as in
    // "Dependente02.Next".
    return static_cast<int>(std::count_if(FChamadas.begin(), FChamadas.end(),
                                          [&](const TChamada& Chamada) { return Chamada.Operacao == Operacao; }));
}

std::vector<std::map<std::string, std::string>> THostRoteirizado::ParametrosNaSecao(std::int32_t Secao) const
{
    std::vector<std::map<std::string, std::string>> Lista;
    for (const TSecaoImpressa& Impressa : FSecoes) {
        if (Impressa.Secao == Secao) {
            // One entry for each time the section was printed, in order. The map is empty for a
            // printing made while FGuardarParametros was off.
            Lista.push_back(Impressa.Parametros);
        }
    }
    return Lista;
}
