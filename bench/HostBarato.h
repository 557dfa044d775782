// A host whose every call costs next to nothing, so that a benchmark of a print request times the plug-in.
// Parameters live in a flat array, "Dependente02" is one in-memory row, the pension lookup answers null, the
// formatting is FloatToStr, AvosLicMat answers 0; sections, messages and progress reports do nothing. The plug-in is
// handed forwarding wrappers of those answers that count the calls a benchmark reports.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/FuncoesHost.h"
#include "host/Relatorio.h"
#include "tests/suporte/Encaminhadores.h"
#include "tests/suporte/TDataSetMemoria.h"

struct TContagemHost {
    std::int64_t Secoes = 0;
    std::int64_t FinsDePagina = 0;
    std::int64_t Mensagens = 0;
    std::int64_t Progressos = 0;
    std::int64_t ParametrosDefinidos = 0;
    std::int64_t Formatacoes = 0;
    std::int64_t ConsultasDependente = 0;
    std::int64_t Pensoes = 0;
};

class THostBarato {
public:
    // Lends Principal as the main query's data set; installs its data functions until destroyed.
    explicit THostBarato(TDataSet& Principal);
    ~THostBarato();
    THostBarato(const THostBarato&) = delete;
    THostBarato& operator=(const THostBarato&) = delete;

    TnrwReport* Relatorio();
    void DefinirParametro(const std::string& Nome, const std::string& Valor);
    const TContagemHost& Contagem() const { return FContagem; }
    void ZerarContagem() { FContagem = {}; }

private:
    class TRelatorio;
    class TParametros;
    class TConsulta;
    class TFuncoes;
    class TRelatorioContado;
    class TParametrosContados;
    class TFuncoesContadas;

    // C0 .. C41 by their number, the few others by a short search.
    std::string& Valor(const std::string& Nome);

    TDataSet& FPrincipal;
    TContagemHost FContagem;
    std::array<std::string, 42> FCampos;
    std::vector<std::pair<std::string, std::string>> FOutros;
    TDataSetMemoria FDependente;
    std::unique_ptr<TRelatorio> FRelatorio;
    std::unique_ptr<TParametros> FParametros;
    std::unique_ptr<TConsulta> FConsulta;
    std::unique_ptr<TFuncoes> FFuncoes;
    std::unique_ptr<TRelatorioContado> FRelatorioContado;
    std::unique_ptr<TParametrosContados> FParametrosContados;
    std::unique_ptr<TFuncoesContadas> FFuncoesContadas;
    std::unique_ptr<TInstalacaoHostFuncoes> FInstalacao;
};
