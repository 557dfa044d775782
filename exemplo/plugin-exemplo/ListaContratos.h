// TzefoORListaContratos: a second, small report for the same host, written only against the installed nhost
// package. For the print request's main query (the receipt's rows: one per payroll event, the rows of a termination
// next to each other) it prints one line per termination (a contract, or its complementary termination) with the
// payroll's totals of it, then the request's total:
//   section 8   the list's heading, once
//   section 9   a termination: pEmpresa, pContrato, pComplementar, pNome (the column NomeEmpregado, blank when the
//               query has none), pEventos (its rows), pBruto (events 5021 and 5022), pDescontos (5023) and
//               pLiquido (5020), the amounts through the host's money mask
//   section 10  pRescisoes (how many) and pTotalLiquido, then the end of the page
// Progress is reported once per termination; a progress report that answers true stops the list there, without the
// total.
#pragma once

#include <memory>
#include <string>

#include "host/Relatorio.h"

class TzefoORListaContratos : public TnrwBaseDll {
public:
    // The host's money mask: the amounts are the host's to lay out, like the receipt's.
    static constexpr const char* MascaraValor = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";

    explicit TzefoORListaContratos(TnrwReport* Relatorio);
    ~TzefoORListaContratos() override;
    TzefoORListaContratos(const TzefoORListaContratos&) = delete;
    TzefoORListaContratos& operator=(const TzefoORListaContratos&) = delete;

    static std::string Versao();
    void ImprimirInterno() override;
};

// The registered class reference, answered by ClassDll.
extern const TClasseDll<TzefoORListaContratos> ClasseListaContratos;
