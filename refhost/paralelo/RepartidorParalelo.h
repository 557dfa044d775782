// --paralelo's printing for the command line's run: a pdf joined from the workers' documents, every other format
// through the run's one writer, and the contracts split over the workers.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "refhost/Impressao.h"
#include "refhost/paralelo/EscritorPdfEmPartes.h"

class TRepartidorParalelo final : public TRepartidor {
public:
    explicit TRepartidorParalelo(int Trabalhadores) : FTrabalhadores(Trabalhadores) {}

    std::unique_ptr<TEscritor> CriarEscritor(const TImpressaoPreparada& Pedido, std::ostream& Saida,
                                             const std::string& Destino) override;
    bool Imprimir(const TSaidaRepartida& Saida) override;

private:
    int FTrabalhadores;
    // The writer CriarEscritor made for a pdf, which the workers' documents are joined into; nullptr otherwise.
    TEscritorPdfEmPartes* FPartes = nullptr;
};
