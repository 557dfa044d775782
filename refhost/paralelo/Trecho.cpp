/*
 * Replays a worker's recorded share into the run's writer and summary. Escrever goes through the
 * events in order, showing the writer each section's row through a one-row data set and the
 * parameters as they stood at that point. FParametros carries over from one share to the next, so
 * shares have to be written in the query's order.
 */
#include "refhost/paralelo/Trecho.h"

// A recorded row as the writers read it: they only look at the row a section was printed on.
class TReproducao::TLinhaGravada final : public TDataSet {
public:
    explicit TLinhaGravada(TColunasConsulta Colunas) : FColunas(std::move(Colunas)) {}
    ~TLinhaGravada() override = default;

    // Sharing ownership keeps the values alive while the writer looks at them, until the next
    // section's row replaces them.
    void Posicionar(std::shared_ptr<const std::vector<Variant>> Valores, int Linha)
    {
        FValores = std::move(Valores);
        FLinha = Linha;
    }

    void First() override {}
    void Next() override {}
    void Prior() override {}
    // Before the first section is replayed there is no row: the data set is at its end, counts 0
    // rows and gives empty values.
    bool Eof() const override { return !FValores; }
    int RecordCount() const override { return FValores ? 1 : 0; }
    int RecNo() const override { return FValores ? FLinha : 0; }

    int FieldCount() const override { return FColunas.Quantidade(); }
    const std::string& NomeCampo(int Indice) const override
    {
        ExigirCampo(Indice);
        return FColunas.Nome(Indice);
    }
    int IndiceCampo(const std::string& Nome) const override { return FColunas.Indice(Nome); }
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
    TColunasConsulta FColunas;
    std::shared_ptr<const std::vector<Variant>> FValores;
    int FLinha = 0;
};

TReproducao::TReproducao(TEscritor& Escritor, TResumoImpressao& Resumo,
                         std::function<void(const std::string&)> EscreverBytes, TColunasConsulta Colunas,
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
    // Presence decides, not length: a share with empty Bytes still feeds only the summary. Section
    // and parameter events do not consult this flag, so a share with Bytes must not carry them.
    const bool SoResumo = Trecho.Bytes.has_value();
    for (const TEventoTrecho& Evento : Trecho.Eventos) {
        switch (Evento.Tipo) {
        case Secao:
            FLinha->Posicionar(Evento.Valores, Evento.Linha);
            FEscritor.Secao(Evento.Numero, Evento.Linha, *FLinha, FParametros);
            break;
        case Parametro:
            // Defined before the writer is told, so later sections are written with the new value.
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
