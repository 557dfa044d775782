// The host's report framework as a plug-in sees it: the report object, its queries and parameters, and the base class
// of report plug-ins with its class reference. The host owns every object declared here that it hands out; the
// plug-in uses them during one call and frees none of them. All calls come from the thread that called Imprimir.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/TDataSet.h"
#include "platform/TObject.h"

// Kinds of message of the report's message list; the receipt warns with the one of ordinal 1.
enum TnTipoMensagem { tmInformacao = 0, tmAviso = 1, tmErro = 2 };

// A parameter of the report's parameter screen. What the two flags govern is the host's.
class NHOST_API TnpqParamItem : public TObject {
public:
    ~TnpqParamItem() override;
    bool Marcado = true;
    bool Habilitado = true;
};

// A query of the report.
class NHOST_API TnpqQuery : public TObject {
public:
    ~TnpqQuery() override;
    // The query's data set, open and readable. The host owns it.
    virtual TDataSet* GetDataQuery() = 0;
};

// The report's parameters, by name (a text of at most 128 characters); values are texts.
class NHOST_API TnpqPowerParam : public TObject {
public:
    ~TnpqPowerParam() override;
    // The parameter's current value; the empty text for a parameter that was never set.
    virtual std::string GetValues(const std::string& Nome) = 0;
    // Replaces the parameter's value; sections printed afterwards show it.
    virtual void SetValues(const std::string& Nome, const std::string& Valor) = 0;
    // The screen item of that name, owned by the host, or nullptr when there is none.
    virtual TnpqParamItem* ParamUnCheck(const std::string& Nome) = 0;
};

// The report's queries and parameters.
class NHOST_API TnpqPowerQuery : public TObject {
public:
    ~TnpqPowerQuery() override;
    // The report's query of that index (0 is the main query), owned by the host.
    virtual TnpqQuery* GetQueries(std::int32_t Indice) = 0;
    // The report's parameter list, owned by the host.
    virtual TnpqPowerParam* GetParams() = 0;
};

// The host report: template, message list, printing and progress, besides its queries and parameters.
class NHOST_API TnrwReport : public TnpqPowerQuery {
public:
    ~TnrwReport() override;
    // Prepares the message list; Textos[0] .. Textos[IndiceMaximo] are its column titles.
    virtual void MsgConfigurar(const std::string* Textos, std::int32_t IndiceMaximo) = 0;
    // Hands a message of that kind to the user and returns; the run goes on.
    virtual void MsgMensagem(TnTipoMensagem Tipo, const std::string& Texto) = 0;
    // Prints the template section of that index at once, with the parameters and the main data set's current row.
    virtual void RepPrintSection(std::int32_t Secao) = 0;
    // Reports rows passed of a total; true asks the run to stop.
    virtual bool CSLShowProgress(std::int32_t Posicao, std::int32_t Total) = 0;
    // Marks the end of a printed copy (always called with true).
    virtual void SetCSLIsPageEnd(bool Valor) = 0;
};

// Host classes that the inherited operations mention and the plug-in never uses.
class NHOST_API TnDMReport : public TObject {
public:
    ~TnDMReport() override;
};
class TnrwBaseDll;
// The host's control in which a report lays out its parameter screen.
class NHOST_API TWinControl : public TObject {
public:
    ~TWinControl() override;
    // Told by the inherited TnrwBaseDll::DepoisConfigurar that Relatorio has configured itself in this control;
    // does nothing unless the host's control needs to know.
    virtual void RelatorioConfigurado(TnrwBaseDll& Relatorio);
};

// Base class of every report plug-in. The virtual operations are declared in the host's order, which the host's side
// of the boundary relies on: keep it. The two class-level operations, Versao and the virtual constructor Create, live
// on the class reference TnrwBaseDllClass. The inherited operations do nothing, except as said.
class NHOST_API TnrwBaseDll : public TObject {
public:
    ~TnrwBaseDll() override;

    virtual void CriarListaSectionsParaZebrar();
    virtual void CriarListaSectionsTrocaCor();
    virtual void RepInterno(TnDMReport* Relatorio);
    virtual void ImprimirInterno();
    virtual void DoParamChange(TObject* Sender, TnpqParamItem* AParam);
    virtual void DoParamEnter(TObject* Sender, TnpqParamItem* AParam);
    virtual void DoParamExit(TObject* Sender, TnpqParamItem* AParam);
    virtual void DoZebradoBeforeSection(TObject* Sender, std::int32_t Secao);
    // Tells AParent, when there is one, that this report has configured itself in it.
    virtual void DepoisConfigurar(TWinControl* AParent);
    virtual void AntesConfigurar(TWinControl* AParent);

    // Prints the template section of that index at once, through the host report.
    void RepPrintSection(std::int32_t Secao);
    // The host report this object was made for; never null.
    TnrwReport& Rep() const { return *FRep; }

protected:
    // Keeps ARep as the host report; raises Exception when it is null.
    explicit TnrwBaseDll(TnrwReport* ARep);

private:
    TnrwReport* FRep;
};

// A class reference ("class of TnrwBaseDll"): answers class-level operations without an instance and constructs one.
class NHOST_API TnrwBaseDllClass {
public:
    TnrwBaseDllClass() = default;
    TnrwBaseDllClass(const TnrwBaseDllClass&) = delete;
    TnrwBaseDllClass& operator=(const TnrwBaseDllClass&) = delete;
    virtual ~TnrwBaseDllClass();

    // The class's version text.
    virtual std::string Versao() const = 0;
    // The virtual constructor: a new object for that host report, owned by the caller. A failure inside the
    // construction raises, and nothing of the partly built object survives.
    virtual std::unique_ptr<TnrwBaseDll> Create(TnrwReport* ARep) const = 0;
};

// The class reference of a concrete plug-in class T, which has a constructor from TnrwReport* and a static Versao().
template <class T>
class TClasseDll final : public TnrwBaseDllClass {
public:
    std::string Versao() const override { return T::Versao(); }
    std::unique_ptr<TnrwBaseDll> Create(TnrwReport* ARep) const override { return std::make_unique<T>(ARep); }
};

// The object the host handed out where the plug-in relies on one; raises Exception naming the operation when it is null.
template <class T>
// cppcheck-suppress constParameter ; the object is handed back for use, so it cannot be const here
T& ExigirObjetoHost(T* Objeto, const char* Operacao)
{
    if (Objeto == nullptr) {
        throw Exception(std::string(Operacao) + " não devolveu objeto.");
    }
    return *Objeto;
}
