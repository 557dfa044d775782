// TObject, the root of every host object, and Exception, how failures cross the host/plug-in boundary.
#pragma once

#include <exception>
#include <string>

#include "platform/Exportacao.h"

// Root class of host objects. Its destructor is defined in nhost, which anchors the type information of every
// host class there, so a dynamic_cast made in the plug-in holds for objects the host created. Objects are not copied.
class NHOST_API TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();
};

// The general failure of the runtime, the host and the plug-in: a message text meant for the user.
class NHOST_API Exception : public std::exception {
public:
    explicit Exception(std::string Mensagem);
    ~Exception() override;

    const std::string& Message() const noexcept { return FMensagem; }
    const char* what() const noexcept override { return FMensagem.c_str(); }

private:
    std::string FMensagem;
};
