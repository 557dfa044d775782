/*
 * Defines the root destructor and an exception that owns its message.
 */
#include "platform/TObject.h"

TObject::~TObject() = default;

Exception::Exception(std::string Mensagem) : FMensagem(std::move(Mensagem)) {}

Exception::~Exception() = default;
