#include "refhost/paralelo/Trecho.h"

#include <unordered_map>

#include "platform/Texto.h"

// A recorded row as the writers read it: they only look at the row a section was printed on.
class TReproducao::TLinhaGravada final : public TDataSet {
public:
    explicit TLinhaGravada(std::vector<std::string> Colunas) : FColunas(std::move(Colunas))
    {
        for (int Indice = static_cast<int>(FColunas.size()) - 1; Indice >= 0; --Indice) {
            FPosicoes[FColunas[static_cast<std::size_t>(Indice)]] = Indice;
        }
    }
    ~TLinhaGravada() override = default;

    void Posicionar(std::shared_ptr<const std::vector<Variant>> Valores, int Linha)
    {
        FValores = std::move(Valores);
        FLinha = Linha;
    }

    void First() override {}
    void Next() override {}
    void Prior() override {}
    bool Eof() const override { return !FValores; }
    int RecordCount() const override { return FValores ? 1 : 0; }
    int RecNo() const override { return FValores ? FLinha : 0; }

    int FieldCount() const override { return static_cast<int>(FColunas.size()); }
    const std::string& NomeCampo(int Indice) const override
    {
        ExigirCampo(Indice);
        return FColunas[static_cast<std::size_t>(Indice)];
    }
    int IndiceCampo(const std::string& Nome) const override
    {
        const auto Achado = FPosicoes.find(Nome);
        if (Achado != FPosicoes.end()) {
            return Achado->second;
        }
        // Names are compared case aside, as on the engines' data sets; the exact spelling is the common case.
        for (std::size_t Indice = 0; Indice < FColunas.size(); ++Indice) {
            if (IgualIgnorandoCaixa(FColunas[Indice], Nome)) {
                return static_cast<int>(Indice);
            }
        }
        return -1;
    }
    Variant ValorCampo(int Indice) const override
    {
        const Variant* Valor = ValorCampoEmprestado(Indice);
        return Valor != nullptr ? *Valor : Variant();
    }
    const Variant* ValorCampoEmprestado(int Indice) const override
    {
        ExigirCampo(Indice);
        return FValores ? &(*FValores)[static_cast<std::size_t>(Indice)] : nullptr;
    }

private:
    std::vector<std::string> FColunas;
    std::unordered_map<std::string, int> FPosicoes;
    std::shared_ptr<const std::vector<Variant>> FValores;
    int FLinha = 0;
};

TReproducao::TReproducao(TEscritor& Escritor, TResumoImpressao& Resumo,
                         std::function<void(const std::string&)> EscreverBytes, std::vector<std::string> Colunas,
                         const std::map<std::string, std::string>& Parametros)
    : FEscritor(Escritor),
      FResumo(Resumo),
      FEscreverBytes(std::move(EscreverBytes)),
      FLinha(std::make_unique<TLinhaGravada>(std::move(Colunas))),
      FParametros(Parametros)
{
}

TReproducao::~TReproducao() = default;

void TReproducao::Escrever(const TTrecho& Trecho)
{
    using enum TEventoTrecho::TTipo;
    const bool SoResumo = Trecho.Bytes.has_value();
    for (const TEventoTrecho& Evento : Trecho.Eventos) {
        switch (Evento.Tipo) {
        case Secao:
            FLinha->Posicionar(Evento.Valores, Evento.Linha);
            FEscritor.Secao(Evento.Numero, Evento.Linha, *FLinha, FParametros);
            break;
        case Parametro:
            FParametros.Definir(Evento.Nome, Evento.Texto);
            FEscritor.Parametro(Evento.Nome, Evento.Texto);
            break;
        case FimPagina:
            FResumo.FimPagina(Evento.Linha);
            if (!SoResumo) {
                FEscritor.FimPagina();
            }
            break;
        case Mensagem:
            FResumo.Mensagem(Evento.Numero, Evento.Texto, Evento.Contrato);
            if (!SoResumo) {
                FEscritor.Mensagem(Evento.Numero, Evento.Texto);
            }
            break;
        }
    }
    if (SoResumo && !Trecho.Bytes->empty()) {
        FEscreverBytes(*Trecho.Bytes);
    }
}
