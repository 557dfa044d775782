#include "refhost/folha/FuncoesBanco.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Formatacao.h"
#include "platform/TDateTime.h"
#include "platform/TObject.h"
#include "refhost/folha/AvosLicMat.h"
#include "refhost/folha/Mascara.h"

namespace {

// The leaves of one contract, in no particular order: the twelfths rule itself orders them, and needs no database.
const char* const TextoLicencas =
    "SELECT DataInicio, DataFim FROM LicencaMaternidade"
    " WHERE CodigoEmpresa = :pCodigoEmpresa AND CodigoFuncContr = :pCodigoFuncContr";

// A leave's date read as a data set's field reads one: an ISO text, or else a number of days.
TDateTime DataDaLicenca(const Variant& Valor, const char* Coluna)
{
    if (Valor.Tipo() != Variant::TTipo::Texto) {
        return Valor.ParaReal();
    }
    try {
        return TextoISOParaData(Valor.ComoTexto());
    } catch (const Exception&) {
        // The reader's own message cannot name the column.
        throw Exception("O valor '" + Valor.TextoSimples() + "' do campo '" + Coluna +
                        "' não é uma data válida (AAAA-MM-DD).");
    }
}

}  // namespace

struct TFuncoesBanco::TImpl {
    explicit TImpl(TBanco& BancoDasFuncoes) : Banco(BancoDasFuncoes)
    {
        ParamsLicencas.CreateParam(ftInteger, "pCodigoEmpresa", ptInput);
        ParamsLicencas.CreateParam(ftInteger, "pCodigoFuncContr", ptInput);
    }

    TBanco& Banco;
    // The two codes of the leaves query, given every contract's values in turn.
    TParams ParamsLicencas;
    // What ExecutarSQL handed out and DestruirSQL has not taken back; the plug-in holds them only by pointer.
    std::vector<std::unique_ptr<TDataSet>> Abertos;
    // The last twelfths answered. The receipt asks again on every row of a contract while the answer is 0, and
    // the run reads one snapshot, where the answer cannot change; only the last is kept, so memory stays flat.
    struct TAvosRespondidos {
        std::int32_t CodigoEmpresa = 0;
        std::int32_t CodigoFuncContr = 0;
        TDateTime Data = 0;
        std::int32_t Avos = 0;
    };
    std::optional<TAvosRespondidos> UltimosAvos;

    std::vector<std::unique_ptr<TDataSet>>::iterator Procurar(const TDataSet* DataSet)
    {
        return std::find_if(Abertos.begin(), Abertos.end(),
                            [&](const std::unique_ptr<TDataSet>& Aberto) { return Aberto.get() == DataSet; });
    }
    TDataSet& Exigir(const TDataSet* DataSet, const char* Funcao)
    {
        const auto Item = Procurar(DataSet);
        if (DataSet == nullptr || Item == Abertos.end()) {
            throw Exception(std::string(Funcao) +
                            ": o conjunto de dados não foi entregue por ExecutarSQL ou já foi liberado.");
        }
        return **Item;
    }
};

TFuncoesBanco::TFuncoesBanco(TBanco& Banco) : FImpl(std::make_unique<TImpl>(Banco)) {}

TFuncoesBanco::~TFuncoesBanco() = default;

TDataSet* TFuncoesBanco::ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool, bool, std::int32_t,
                                     const std::string& Complemento, TnSQLConnection*, bool)
{
    // The data set is always opened, its statement prepared and kept for the next run, and every row given, so
    // the flags and the row limit select nothing here; there is one database, so no connection either. A
    // complement would be SQL text pasted into the query, which this host never does.
    if (!Complemento.empty()) {
        throw Exception("ExecutarSQL: a consulta '" + NomeConsulta +
                        "' recebeu um complemento de SQL, que este host não aceita: '" + Complemento + "'.");
    }
    // The plug-in's queries are its lookups of one contract: read whole.
    FImpl->Abertos.push_back(FImpl->Banco.AbrirConsulta(NomeConsulta, Params, TLeitura::DeUmaVez));
    return FImpl->Abertos.back().get();
}

void TFuncoesBanco::RefreshSQL(TDataSet* DataSet, TParams* Params, bool)
{
    FImpl->Banco.ReexecutarConsulta(FImpl->Exigir(DataSet, "RefreshSQL"), Params);
}

void TFuncoesBanco::DestruirSQL(TDataSet* DataSet)
{
    if (DataSet == nullptr) {
        return;
    }
    FImpl->Exigir(DataSet, "DestruirSQL");
    FImpl->Abertos.erase(FImpl->Procurar(DataSet));
}

Variant TFuncoesBanco::PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                                       const std::string& Condicao)
{
    return FImpl->Banco.ValorCampo(Tabela, Expressao, Condicao);
}

std::string TFuncoesBanco::nFormatStr(const std::string& Mascara, const Variant& Valor)
{
    return FormatarMascara(Mascara, Valor);
}

std::int32_t TFuncoesBanco::AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data)
{
    const std::string Contrato =
        "do contrato " + std::to_string(CodigoFuncContr) + " da empresa " + std::to_string(CodigoEmpresa);
    const auto ExigirNoCalendario = [&](TDateTime Valor, const char* Coluna) {
        if (!DataNoCalendario(Valor)) {
            throw Exception("AvosLicMat: " + std::string(Coluna) + " " + Contrato + " está fora do calendário (" +
                            FloatToStr(Valor) + " não é um dia dos anos 1 a 9999).");
        }
    };
    ExigirNoCalendario(Data, "DATARESC");
    const auto& Ultimos = FImpl->UltimosAvos;
    if (Ultimos && Ultimos->CodigoEmpresa == CodigoEmpresa && Ultimos->CodigoFuncContr == CodigoFuncContr &&
        Ultimos->Data == Data) {
        return Ultimos->Avos;
    }
    TParams& Params = FImpl->ParamsLicencas;
    Params.Items(0).AsInteger(CodigoEmpresa);
    Params.Items(1).AsInteger(CodigoFuncContr);
    const TLinhasLidas Licencas =
        FImpl->Banco.LerLinhas(TextoLicencas, &Params, "em AvosLicMat, ao ler LicencaMaternidade");
    std::vector<TPeriodoLicenca> Periodos;
    Periodos.reserve(Licencas.size());
    for (const std::vector<Variant>& Licenca : Licencas) {
        const Variant& Inicio = Licenca[0];
        const Variant& Fim = Licenca[1];
        if (Inicio.EhNulo()) {
            throw Exception("AvosLicMat: uma licença-maternidade do contrato " + std::to_string(CodigoFuncContr) +
                            " da empresa " + std::to_string(CodigoEmpresa) + " não tem DataInicio.");
        }
        TPeriodoLicenca Periodo;
        Periodo.Inicio = DataDaLicenca(Inicio, "DataInicio");
        ExigirNoCalendario(Periodo.Inicio, "DataInicio de uma licença-maternidade");
        if (!Fim.EhNulo()) {
            Periodo.Fim = DataDaLicenca(Fim, "DataFim");
            ExigirNoCalendario(*Periodo.Fim, "DataFim de uma licença-maternidade");
        }
        Periodos.push_back(Periodo);
    }
    const std::int32_t Avos = ContarAvosLicMat(Periodos, Data);
    FImpl->UltimosAvos = TImpl::TAvosRespondidos{CodigoEmpresa, CodigoFuncContr, Data, Avos};
    return Avos;
}

int TFuncoesBanco::DataSetsAbertos() const { return static_cast<int>(FImpl->Abertos.size()); }
