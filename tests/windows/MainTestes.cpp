// The main of every test program of the Windows build, in place of GoogleTest's: the tests run on a thread of their
// own, and the program returns only once every other thread it has has ended. On Windows GoogleTest starts, for each
// thread that reaches its thread-local values, a thread that waits for that thread's end. One watching the main
// thread lives until the program exits, so Wine has to kill it then, and a short test can be over before Wine has
// even finished starting it: killing a thread in its start-up now and then crashed, under Wine, a program that had
// passed. A watcher of the tests' thread ends by itself once that thread has ended, and is waited for here.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct TArgumentos {
    int Quantidade;
    char** Valores;
    int Resultado;
};

DWORD WINAPI RodarTestes(LPVOID Parametro)
{
    auto& Argumentos = *static_cast<TArgumentos*>(Parametro);
    testing::InitGoogleTest(&Argumentos.Quantidade, Argumentos.Valores);
    Argumentos.Resultado = RUN_ALL_TESTS();
    return 0;
}

struct TFecharHandle {
    void operator()(HANDLE Handle) const { CloseHandle(Handle); }
};
using THandle = std::unique_ptr<void, TFecharHandle>;

// The other threads of this program now, each opened for waiting; a thread that ends before it is opened is not there.
std::vector<THandle> OutrasThreads()
{
    std::vector<THandle> Threads;
    HANDLE Aberto = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (Aberto == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "CreateToolhelp32Snapshot falhou, código %lu\n", GetLastError());
        return Threads;
    }
    const THandle Retrato(Aberto);
    THREADENTRY32 Entrada{};
    Entrada.dwSize = sizeof Entrada;
    for (BOOL Tem = Thread32First(Retrato.get(), &Entrada); Tem; Tem = Thread32Next(Retrato.get(), &Entrada)) {
        if (Entrada.th32OwnerProcessID != GetCurrentProcessId() || Entrada.th32ThreadID == GetCurrentThreadId()) {
            continue;
        }
        if (HANDLE Thread = OpenThread(SYNCHRONIZE, FALSE, Entrada.th32ThreadID)) {
            Threads.emplace_back(Thread);
        }
    }
    return Threads;
}

}  // namespace

int main(int Quantidade, char** Valores)
{
    TArgumentos Argumentos{Quantidade, Valores, 1};
    const THandle Testes(CreateThread(nullptr, 0, RodarTestes, &Argumentos, 0, nullptr));
    if (!Testes) {
        std::fprintf(stderr, "CreateThread falhou, código %lu\n", GetLastError());
        return 1;
    }
    if (WaitForSingleObject(Testes.get(), INFINITE) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "a espera pela thread dos testes falhou, código %lu\n", GetLastError());
        return 1;
    }
    // A thread that does not end in that time is left to the exit, as without this wait.
    constexpr DWORD EsperaMaxima = 30000;
    for (const THandle& Thread : OutrasThreads()) {
        if (WaitForSingleObject(Thread.get(), EsperaMaxima) != WAIT_OBJECT_0) {
            std::fprintf(stderr, "uma thread do programa não terminou em %lu ms\n", EsperaMaxima);
        }
    }
    return Argumentos.Resultado;
}
