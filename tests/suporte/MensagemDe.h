// The message of the Exception a piece of code raises, for tests that check what it says.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/TObject.h"

// Runs Acao and gives the message of the Exception it raised; fails the test when it raises none.
template <typename TAcao>
std::string MensagemDe(TAcao&& Acao)
{
    try {
        Acao();
    } catch (const Exception& Erro) {
        return Erro.Message();
    }
    ADD_FAILURE() << "nenhuma Exception";
    return "";
}
