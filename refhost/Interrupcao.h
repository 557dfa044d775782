// Ctrl-C during a print request, and the other requests to stop that a user or the system sends (SIGTERM from
// kill or a service manager, SIGHUP when the terminal goes). The handler only records the signal; the report reads
// it at the next progress report and answers that the run must stop, so the plug-in ends cleanly and the output
// closes whole.
#pragma once

#include <csignal>

// Catches SIGINT, SIGTERM and SIGHUP while the object lives and restores the previous handling when it goes. The
// handler is one-shot: the same signal again ends the process at once, for a run that no longer reports progress.
class TInterrupcao {
public:
    TInterrupcao();
    ~TInterrupcao();
    TInterrupcao(const TInterrupcao&) = delete;
    TInterrupcao& operator=(const TInterrupcao&) = delete;

    // Whether a stop was asked since the object was made.
    static bool Pedida();
    // The signal that asked it first; 0 when none did.
    static int Sinal();

private:
    struct sigaction FAnteriorInt {};
    struct sigaction FAnteriorTerm {};
    struct sigaction FAnteriorHup {};
};
