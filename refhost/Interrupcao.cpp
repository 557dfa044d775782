#include "refhost/Interrupcao.h"

namespace {

// Set by the signal handler, so it can only be a global of this type.
volatile std::sig_atomic_t InterrupcaoPedida = 0;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void AoInterromper(int /*Sinal*/)
{
    InterrupcaoPedida = 1;
}

}  // namespace

TInterrupcao::TInterrupcao()
{
    InterrupcaoPedida = 0;
    struct sigaction Acao {};
    Acao.sa_handler = AoInterromper;
    sigemptyset(&Acao.sa_mask);
    // SA_RESTART: a write to the output interrupted by Ctrl-C goes on, so no receipt line is cut.
    Acao.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &Acao, &FAnterior);
}

TInterrupcao::~TInterrupcao()
{
    sigaction(SIGINT, &FAnterior, nullptr);
}

bool TInterrupcao::Pedida()
{
    return InterrupcaoPedida != 0;
}
