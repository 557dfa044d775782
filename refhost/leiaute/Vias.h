// Which printed copy a page is: the plug-in ends a page after every copy of a contract and says nothing else, so
// the host counts the page ends of one contract itself. Every writer that shows the copy owns one counter and
// feeds it the same events it receives.
#pragma once

#include <string>

#include "platform/TDataSet.h"

// The copy being printed: its number from 1, and whether the contract is a complementary termination.
struct TVia {
    int Numero = 0;  // 0: no page has started yet
    bool Complementar = false;

    // "1ª via", "2ª via", ...; empty before the first page.
    std::string Texto() const;
    // "RESCISÃO COMPLEMENTAR" for a complementary termination, else empty.
    std::string TextoComplementar() const;
};

class TContagemVias {
public:
    // A section is printed with the data set on the contract's row. The first section of a page decides its copy:
    // the next one of the same contract (CodigoEmpresa, CodigoFuncContr, Complementar) as the page before, or the
    // first of another. A data set without those columns counts as one contract.
    const TVia& Secao(const TDataSet& DataSet);
    // The end of a printed copy.
    void FimPagina() { FPaginaAberta = false; }
    const TVia& Atual() const { return FVia; }

private:
    struct TChave {
        std::string CodigoEmpresa;
        std::string CodigoFuncContr;
        std::string Complementar;
        bool operator==(const TChave&) const = default;
    };

    TChave FChave;
    TVia FVia;
    bool FPaginaAberta = false;
};
