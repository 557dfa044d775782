// The scripted test host: a host report, its parameters, queries and data functions that answer as a test scripts
// them. What the plug-in is handed are forwarding wrappers around those answers that record every call, in order and
// with its arguments, before passing it on, and that can make the k-th call raise. Every test of the plug-in speaks
// through it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/FuncoesHost.h"
#include "host/Relatorio.h"
#include "tests/suporte/Encaminhadores.h"
#include "tests/suporte/LinhasPrincipais.h"
#include "tests/suporte/TDataSetMemoria.h"

// One recorded call. Linha is the main data set's current row (RecNo) when the call arrived.
struct TChamada {
    std::string Operacao;
    std::string Argumentos;
    int Linha = 0;
    // ExecutarSQL and RefreshSQL: which parameter list they were given, numbered from 1 in the order the host first
    // saw each (a list freed and another made at the same address counts as a new one); 0 for none.
    int Lista = 0;
    // DestruirSQL: whether the list "Dependente02" was last run with had not been freed yet.
    bool ListaViva = false;
    std::string Texto() const { return Operacao + "(" + Argumentos + ")"; }
};

// A section as it was printed: its index, the main data set's row and every report parameter at that moment.
struct TSecaoImpressa {
    std::int32_t Secao = 0;
    int Linha = 0;
    std::map<std::string, std::string> Parametros;
};

class THostRoteirizado;

// What a host that throws something of its own raises: no std::exception, so only a catch of everything stops it.
struct TFalhaEstrangeira {
    std::string Mensagem;
};

// A host control that notes each report that told it it had configured itself (TnrwBaseDll::DepoisConfigurar).
class TControleRoteirizado : public TWinControl {
public:
    ~TControleRoteirizado() override;
    void RelatorioConfigurado(TnrwBaseDll& Relatorio) override { FConfigurados.push_back(&Relatorio); }
    const std::vector<const TnrwBaseDll*>& Configurados() const { return FConfigurados; }

private:
    std::vector<const TnrwBaseDll*> FConfigurados;
};

// A data set lent by the host: forwards to an in-memory data set, which a refresh may replace, and reports every
// operation to the host, so that it is recorded and can be made to fail.
class TDataSetRoteirizado : public TDataSet {
public:
    TDataSetRoteirizado(THostRoteirizado& Host, std::string Nome, std::unique_ptr<TDataSetMemoria> Dados);
    ~TDataSetRoteirizado() override;

    void Substituir(std::unique_ptr<TDataSetMemoria> Dados) { FDados = std::move(Dados); }

    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;
    int RecordCount() const override;
    int RecNo() const override;
    int FieldCount() const override;
    const std::string& NomeCampo(int Indice) const override;
    int IndiceCampo(const std::string& Nome) const override;
    Variant ValorCampo(int Indice) const override;

    int RecNoSemRegistro() const { return FDados->RecNo(); }

private:
    THostRoteirizado& FHost;
    std::string FNome;
    std::unique_ptr<TDataSetMemoria> FDados;
};

class THostRoteirizado {
public:
    // The money and hours masks the receipt passes; the default formatter answers "M<plain text>" and "H<plain text>".
    static const std::string MascaraValor;
    static const std::string MascaraHoras;

    // Installs its data and payroll functions; the destructor puts back what was installed before.
    THostRoteirizado();
    ~THostRoteirizado();
    THostRoteirizado(const THostRoteirizado&) = delete;
    THostRoteirizado& operator=(const THostRoteirizado&) = delete;

    // The report object to hand to Imprimir.
    TnrwReport* Relatorio();
    // The installed data and payroll functions (the recorder), for a forwarding wrapper that changes one of them.
    THostFuncoes& Funcoes();

    // --- What the host answers ---
    void DefinirLinhas(const std::vector<TLinhaEvento>& Linhas) { DefinirDados(DadosPrincipais(Linhas)); }
    void DefinirDados(std::unique_ptr<TDataSetMemoria> Dados);
    void DefinirParametro(const std::string& Nome, const std::string& Valor);
    std::string Parametro(const std::string& Nome) const;
    // Adds a screen item of that name, answered by ParamUnCheck.
    TnpqParamItem& AdicionarItemParametro(const std::string& Nome);
    // The mother's name "Dependente02" finds for a contract; a contract without one gets no row.
    void DefinirNomeMae(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, const std::string& Nome);
    // Replaces the whole "Dependente02" answer (for short or odd results).
    void DefinirConsultaDependente(std::function<std::unique_ptr<TDataSetMemoria>(const TParams&)> Consulta);
    // What PegarValorCampo answers for a contract's pension condition; null for any other contract.
    void DefinirPensao(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, Variant Soma);
    void DefinirAvosLicMat(std::function<std::int32_t(std::int32_t, std::int32_t, TDateTime)> Avos);
    void DefinirFormatador(std::function<std::string(const std::string&, const Variant&)> Formatador);
    // CSLShowProgress answers true at its k-th call (1-based); 0 never.
    void PararNoProgresso(int Chamada) { FPararNoProgresso = Chamada; }
    // The k-th host call (1-based, every recorded operation counted) raises Exception; 0 never.
    void FalharNaChamada(int Chamada) { FFalharNaChamada = Chamada; }
    // Every call of that operation raises Exception (MensagemFalha with its call number); "" none.
    void FalharSempreEm(std::string Operacao) { FFalharSempreEm = std::move(Operacao); }
    // Those failures raise a TFalhaEstrangeira, which is no std::exception, in place of Exception.
    void FalharComEstrangeira(bool Estrangeira) { FFalhaEstrangeira = Estrangeira; }
    // Don't keep the parameters of each printed section (for long runs).
    void GuardarParametrosDasSecoes(bool Guardar) { FGuardarParametros = Guardar; }

    // --- What happened ---
    const std::vector<TChamada>& Chamadas() const { return FChamadas; }
    int TotalChamadas() const { return FTotalChamadas; }
    // The recorded calls of those operations, as "Operacao(Argumentos)", in order.
    std::vector<std::string> Sequencia(const std::vector<std::string>& Operacoes) const;
    // The calls to the report and the data functions (data set operations left out), as "Operacao(Argumentos)",
    // with each field output (the settings of C0..C41 and the masks among them) folded into one "SetValues(C*)xN".
    std::vector<std::string> Roteiro() const;
    // How many calls of that operation were recorded.
    int Contar(const std::string& Operacao) const;
    const std::vector<TSecaoImpressa>& Secoes() const { return FSecoes; }
    // The parameters as they stood at each section of that index, in order.
    std::vector<std::map<std::string, std::string>> ParametrosNaSecao(std::int32_t Secao) const;
    // Data sets from ExecutarSQL not yet given back through DestruirSQL.
    int DataSetsAbertos() const { return static_cast<int>(FDataSetsAbertos.size()); }
    // The message of the injected failure of that call.
    static std::string MensagemFalha(int Chamada, const std::string& Operacao);

    // Records one call and raises when it is the one chosen to fail. Used by every scripted object.
    void Registrar(const std::string& Operacao, const std::string& Argumentos = {});
    // The same, with what the call says of a parameter list.
    void Registrar(TChamada Chamada);

private:
    // The answers, and the recorders the plug-in is handed, which note each call and pass it on to them.
    class TRelatorio;
    class TParametros;
    class TConsulta;
    class TFuncoes;
    class TRelatorioGravado;
    class TParametrosGravados;
    class TConsultaGravada;
    class TFuncoesGravadas;

    std::unique_ptr<TDataSetMemoria> ConsultaDependente(const TParams& Params) const;
    int LinhaAtual() const;
    // The number of that parameter list (see TChamada::Lista).
    int NumeroDaLista(const TParams* Params);

    std::unique_ptr<TRelatorio> FRelatorio;
    std::unique_ptr<TParametros> FParametros;
    std::unique_ptr<TConsulta> FConsulta;
    std::unique_ptr<TFuncoes> FFuncoes;
    std::unique_ptr<TRelatorioGravado> FRelatorioGravado;
    std::unique_ptr<TParametrosGravados> FParametrosGravados;
    std::unique_ptr<TConsultaGravada> FConsultaGravada;
    std::unique_ptr<TFuncoesGravadas> FFuncoesGravadas;
    std::unique_ptr<TInstalacaoHostFuncoes> FInstalacao;

    std::unique_ptr<TDataSetRoteirizado> FDadosPrincipais;
    std::map<std::string, std::string> FValores;
    std::map<std::string, std::unique_ptr<TnpqParamItem>> FItens;
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> FNomesMae;
    std::function<std::unique_ptr<TDataSetMemoria>(const TParams&)> FConsultaDependente;
    std::map<std::pair<std::int32_t, std::int32_t>, Variant> FPensoes;
    std::function<std::int32_t(std::int32_t, std::int32_t, TDateTime)> FAvos;
    std::function<std::string(const std::string&, const Variant&)> FFormatador;
    std::map<TDataSet*, std::unique_ptr<TDataSetRoteirizado>> FDataSetsAbertos;
    std::vector<const TParams*> FListas;        // every parameter list seen, in the order of their numbers
    const TParams* FListaDependente = nullptr;  // the one "Dependente02" was last run with

    std::vector<TChamada> FChamadas;
    std::vector<TSecaoImpressa> FSecoes;
    int FTotalChamadas = 0;
    int FChamadasProgresso = 0;
    int FPararNoProgresso = 0;
    int FFalharNaChamada = 0;
    std::string FFalharSempreEm;
    bool FFalhaEstrangeira = false;
    bool FGuardarParametros = true;
};
