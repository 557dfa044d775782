/*
 * Serves the plug-in's host interfaces from memory in two layers. The inner classes answer with
 * constants, the lent data set or the parameter store; the outer ones, built on the forwarding
 * wrappers, add to the shared FContagem and pass the call on. A print request starts from the
 * counted report, gets the counted parameters through it, and reaches the data functions through
 * the installation made at the end of the constructor. Every object keeps a reference to the host,
 * so none may outlive it.
 */
#include "bench/HostBarato.h"

#include "platform/Formatacao.h"

// Lends the data set given to the constructor by address: the caller keeps the ownership, and
// moving through the rows moves the caller's own cursor.
class THostBarato::TConsulta : public TnpqQuery {
public:
    explicit TConsulta(THostBarato& Host) : FHost(Host) {}
    TDataSet* GetDataQuery() override { return &FHost.FPrincipal; }

private:
    THostBarato& FHost;
};

class THostBarato::TParametros : public TnpqPowerParam {
public:
    explicit TParametros(THostBarato& Host) : FHost(Host) {}
    // A read goes through the same lookup as a write, so asking for an unknown name stores it with
    // an empty text.
    std::string GetValues(const std::string& Nome) override { return FHost.Valor(Nome); }
    void SetValues(const std::string& Nome, const std::string& Valor) override { FHost.Valor(Nome) = Valor; }
    TnpqParamItem* ParamUnCheck(const std::string&) override { return nullptr; }

private:
    THostBarato& FHost;
};

class THostBarato::TRelatorio : public TnrwReport {
public:
    explicit TRelatorio(THostBarato& Host) : FHost(Host) {}
    // Index 0 is the main query; any other index gets null.
    TnpqQuery* GetQueries(std::int32_t Indice) override { return Indice == 0 ? FHost.FConsulta.get() : nullptr; }
    TnpqPowerParam* GetParams() override { return FHost.FParametros.get(); }
    void MsgConfigurar(const std::string*, std::int32_t) override {}
    void MsgMensagem(TnTipoMensagem, const std::string&) override {}
    void RepPrintSection(std::int32_t) override {}
    bool CSLShowProgress(std::int32_t, std::int32_t) override { return false; }
    void SetCSLIsPageEnd(bool) override {}

private:
    THostBarato& FHost;
};

class THostBarato::TFuncoes : public THostFuncoes {
public:
    explicit TFuncoes(THostBarato& Host) : FHost(Host) {}

    TDataSet* ExecutarSQL(const std::string&, TParams*, bool, bool, std::int32_t, const std::string&, TnSQLConnection*,
                          bool) override
    {
        // Whatever the query name and parameters, the answer is the same single row. It is rewound
        // because an earlier pass may have left the cursor past it.
        FHost.FDependente.First();
        return &FHost.FDependente;
    }
    // The row does not depend on the parameters, so going back to the first one is a complete
    // refresh.
    void RefreshSQL(TDataSet* DataSet, TParams*, bool) override { DataSet->First(); }
    // The data set handed out is a member of the host, so there is nothing to free here.
    void DestruirSQL(TDataSet*) override {}
    Variant PegarValorCampo(const std::string&, const std::string&, const std::string&) override
    {
        return Variant::Nulo();
    }
    // The mask is ignored: the value is taken as a real whatever its type.
    std::string nFormatStr(const std::string&, const Variant& Valor) override { return FloatToStr(Valor.ParaReal()); }
    std::int32_t AvosLicMat(std::int32_t, std::int32_t, TDateTime) override { return 0; }

private:
    THostBarato& FHost;
};

// --- The counters: forwarding wrappers that count what a benchmark reports ---

class THostBarato::TParametrosContados : public TParametrosEncaminhador {
public:
    TParametrosContados(THostBarato& Host, TnpqPowerParam& Destino) : TParametrosEncaminhador(Destino), FHost(Host) {}
    void SetValues(const std::string& Nome, const std::string& Valor) override
    {
        ++FHost.FContagem.ParametrosDefinidos;
        TParametrosEncaminhador::SetValues(Nome, Valor);
    }

private:
    THostBarato& FHost;
};

class THostBarato::TRelatorioContado : public TRelatorioEncaminhador {
public:
    TRelatorioContado(THostBarato& Host, TnrwReport& Destino) : TRelatorioEncaminhador(Destino), FHost(Host) {}
    TnpqPowerParam* GetParams() override
    {
        // The inner answer serves only as the null test. Returning it directly would hand over the
        // uncounted object, and ParametrosDefinidos would stay at 0.
        return TRelatorioEncaminhador::GetParams() == nullptr ? nullptr : FHost.FParametrosContados.get();
    }
    void MsgMensagem(TnTipoMensagem Tipo, const std::string& Texto) override
    {
        ++FHost.FContagem.Mensagens;
        TRelatorioEncaminhador::MsgMensagem(Tipo, Texto);
    }
    void RepPrintSection(std::int32_t Secao) override
    {
        ++FHost.FContagem.Secoes;
        TRelatorioEncaminhador::RepPrintSection(Secao);
    }
    bool CSLShowProgress(std::int32_t Posicao, std::int32_t Total) override
    {
        ++FHost.FContagem.Progressos;
        return TRelatorioEncaminhador::CSLShowProgress(Posicao, Total);
    }
    void SetCSLIsPageEnd(bool Valor) override
    {
        ++FHost.FContagem.FinsDePagina;
        TRelatorioEncaminhador::SetCSLIsPageEnd(Valor);
    }

private:
    THostBarato& FHost;
};

class THostBarato::TFuncoesContadas : public TFuncoesEncaminhador {
public:
    TFuncoesContadas(THostBarato& Host, THostFuncoes& Destino) : TFuncoesEncaminhador(Destino), FHost(Host) {}

    TDataSet* ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool Abrir, bool Preparar,
                          std::int32_t MaxLinhas, const std::string& Complemento, TnSQLConnection* Conexao,
                          bool Cache) override
    {
        // Openings and refreshes share one counter: one ExecutarSQL followed by two RefreshSQL
        // counts 3.
        ++FHost.FContagem.ConsultasDependente;
        return TFuncoesEncaminhador::ExecutarSQL(NomeConsulta, Params, Abrir, Preparar, MaxLinhas, Complemento, Conexao,
                                                 Cache);
    }
    void RefreshSQL(TDataSet* DataSet, TParams* Params, bool Preparar) override
    {
        ++FHost.FContagem.ConsultasDependente;
        TFuncoesEncaminhador::RefreshSQL(DataSet, Params, Preparar);
    }
    Variant PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                            const std::string& Condicao) override
    {
        ++FHost.FContagem.Pensoes;
        return TFuncoesEncaminhador::PegarValorCampo(Tabela, Expressao, Condicao);
    }
    std::string nFormatStr(const std::string& Mascara, const Variant& Valor) override
    {
        ++FHost.FContagem.Formatacoes;
        return TFuncoesEncaminhador::nFormatStr(Mascara, Valor);
    }

private:
    THostBarato& FHost;
};

// Members are initialised in the order the header declares them, not the order of this list. The
// wrappers dereference FRelatorio, FParametros and FFuncoes, so those must stay declared before
// them.
THostBarato::THostBarato(TDataSet& Principal)
    : FPrincipal(Principal),
      FDependente({{"Codigo", TTipoCampo::Inteiro}, {"Nome", TTipoCampo::Texto}},
                  {{1, std::string("MARIA APARECIDA DOS SANTOS")}}),
      FRelatorio(std::make_unique<TRelatorio>(*this)),
      FParametros(std::make_unique<TParametros>(*this)),
      FConsulta(std::make_unique<TConsulta>(*this)),
      FFuncoes(std::make_unique<TFuncoes>(*this)),
      FRelatorioContado(std::make_unique<TRelatorioContado>(*this, *FRelatorio)),
      FParametrosContados(std::make_unique<TParametrosContados>(*this, *FParametros)),
      FFuncoesContadas(std::make_unique<TFuncoesContadas>(*this, *FFuncoes))
{
    // Entered ahead so that setting or reading these names later finds an entry instead of growing
    // the vector while the benchmark is timing.
    for (const char* Nome :
         {"pCopias", "pListarZerados", "pNomeMae", "pCodigoSaque", "pPercValor", "pDescricao42", "pDescricao43",
          "pDescricao44", "pDescricao45", "pDescricao51", "pDescricao52", "pDescricao53"}) {
        FOutros.emplace_back(Nome, "");
    }
    // Installed last, once the counted functions exist. As the last member declared it is also
    // destroyed first, while those functions are still alive.
    FInstalacao = std::make_unique<TInstalacaoHostFuncoes>(*FFuncoesContadas);
}

// Defaulted here because the unique_ptr members can delete the nested classes only where these are
// complete.
THostBarato::~THostBarato() = default;

TnrwReport* THostBarato::Relatorio() { return FRelatorioContado.get(); }

// Writes straight to the store, past the counters, so a benchmark's own setup is not counted. The
// this-> is needed because the parameter Valor hides the method.
void THostBarato::DefinirParametro(const std::string& Nome, const std::string& Valor) { this->Valor(Nome) = Valor; }

// Finds or creates the text of a parameter. The reference is good only until a call adds another
// name, since that may move the contents of FOutros.
std::string& THostBarato::Valor(const std::string& Nome)
{
    // "C41" gives 4 * 10 + 1 = 41, the last place of FCampos; "C42" is out of range and goes on to
    // the search by name, as does "CA", whose second character is not a digit.
    if (Nome.size() >= 2 && Nome.size() <= 3 && Nome[0] == 'C') {
        int Numero = 0;
        bool Digitos = true;
        for (std::size_t I = 1; I < Nome.size(); ++I) {
            Digitos = Digitos && Nome[I] >= '0' && Nome[I] <= '9';
            Numero = Numero * 10 + (Nome[I] - '0');
        }
        if (Digitos && Numero < static_cast<int>(FCampos.size())) {
            return FCampos[static_cast<std::size_t>(Numero)];
        }
    }
    for (auto& [Outro, Texto] : FOutros) {
        if (Outro == Nome) {
            return Texto;
        }
    }
    return FOutros.emplace_back(Nome, "").second;
}
