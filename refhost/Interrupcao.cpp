#include "refhost/Interrupcao.h"

namespace {

// Set by the signal handler, so it can only be a global of this type.
volatile std::sig_atomic_t SinalRecebido = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void AoInterromper(int Sinal)
{
    if (SinalRecebido == 0) {
        SinalRecebido = Sinal;
    }
}

void Capturar(int Sinal, struct sigaction& Anterior)
{
    struct sigaction Acao {};
    Acao.sa_handler = AoInterromper;
    // The three are held back while one is handled, so the first one recorded stays the one recorded.
    sigemptyset(&Acao.sa_mask);
    sigaddset(&Acao.sa_mask, SIGINT);
    sigaddset(&Acao.sa_mask, SIGTERM);
    sigaddset(&Acao.sa_mask, SIGHUP);
    // SA_RESTART: a write to the output interrupted by the signal goes on, so no receipt line is cut.
    Acao.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(Sinal, &Acao, &Anterior);
}

}  // namespace

TInterrupcao::TInterrupcao()
{
    SinalRecebido = 0;
    Capturar(SIGINT, FAnteriorInt);
    Capturar(SIGTERM, FAnteriorTerm);
    Capturar(SIGHUP, FAnteriorHup);
}

TInterrupcao::~TInterrupcao()
{
    sigaction(SIGINT, &FAnteriorInt, nullptr);
    sigaction(SIGTERM, &FAnteriorTerm, nullptr);
    sigaction(SIGHUP, &FAnteriorHup, nullptr);
}

bool TInterrupcao::Pedida() { return SinalRecebido != 0; }

int TInterrupcao::Sinal() { return SinalRecebido; }
