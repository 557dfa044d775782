// Ctrl-C during a print request. The handler only raises a flag; the report reads it at the next progress report and
// answers that the run must stop, so the plug-in ends cleanly and the output closes whole.
#pragma once

#include <csignal>

// Catches SIGINT while the object lives and restores the previous handling when it goes. The handler is one-shot:
// a second Ctrl-C ends the process at once, for a run that no longer reports progress.
class TInterrupcao {
public:
    TInterrupcao();
    ~TInterrupcao();
    TInterrupcao(const TInterrupcao&) = delete;
    TInterrupcao& operator=(const TInterrupcao&) = delete;

    // Whether Ctrl-C was pressed since the object was made.
    static bool Pedida();

private:
    struct sigaction FAnterior {};
};
