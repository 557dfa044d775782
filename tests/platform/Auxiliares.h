// What the runtime tests share: the message of a failure and a guard for the process-wide number format.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Formatacao.h"
#include "platform/TObject.h"

// The message of the Exception that Acao raises; a test fails when it raises none or something else.
inline std::string MensagemDaFalha(const std::function<void()>& Acao)
{
    try {
        Acao();
    } catch (const Exception& Falha) {
        return Falha.Message();
    } catch (...) {
        ADD_FAILURE() << "raised something other than Exception";
        return "";
    }
    ADD_FAILURE() << "raised nothing";
    return "";
}

// Sets the number format for one test and puts the previous one back however the test ends.
class TFormatoGuardado {
public:
    explicit TFormatoGuardado(TFormatoNumeros Novo) : FAnterior(FormatoNumeros()) { DefinirFormatoNumeros(Novo); }
    ~TFormatoGuardado() { DefinirFormatoNumeros(FAnterior); }
    TFormatoGuardado(const TFormatoGuardado&) = delete;
    TFormatoGuardado& operator=(const TFormatoGuardado&) = delete;

private:
    TFormatoNumeros FAnterior;
};

inline constexpr TFormatoNumeros FormatoPonto{'.', ','};
