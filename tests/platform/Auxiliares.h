// What the runtime tests share: the message of a failure, and the number format guard of the test support.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Formatacao.h"
#include "platform/TObject.h"
#include "tests/suporte/FormatoTemporario.h"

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

inline constexpr TFormatoNumeros FormatoPonto{'.', ','};
