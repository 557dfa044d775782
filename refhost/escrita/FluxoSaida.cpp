/*
 * Forwards each write and flush to the destination's buffer, setting errno to 0 just before the
 * call so that an older value is not taken for the failure's cause.
 */
#include "refhost/escrita/FluxoSaida.h"

#include <cerrno>

// The base is built before FBuffer exists, so it starts with no buffer; rdbuf then attaches it and
// clears the error state.
TFluxoSaida::TFluxoSaida(std::streambuf* Destino) : std::ostream(nullptr), FBuffer(Destino) { rdbuf(&FBuffer); }

TFluxoSaida::~TFluxoSaida() = default;

void TFluxoSaida::TBuffer::Guardar(int Erro)
{
    // Later failures do not replace the first; one that left errno at 0 is kept as EIO, since 0
    // means no failure.
    if (FErro == 0) {
        FErro = Erro != 0 ? Erro : EIO;
    }
}

TFluxoSaida::TBuffer::int_type TFluxoSaida::TBuffer::overflow(int_type Caractere)
{
    if (traits_type::eq_int_type(Caractere, traits_type::eof())) {
        return sync() == 0 ? traits_type::not_eof(Caractere) : traits_type::eof();
    }
    errno = 0;
    const int_type Escrito = FDestino->sputc(traits_type::to_char_type(Caractere));
    if (traits_type::eq_int_type(Escrito, traits_type::eof())) {
        Guardar(errno);
    }
    return Escrito;
}

std::streamsize TFluxoSaida::TBuffer::xsputn(const char_type* Texto, std::streamsize Tamanho)
{
    errno = 0;
    const std::streamsize Escrito = FDestino->sputn(Texto, Tamanho);
    if (Escrito < Tamanho) {
        Guardar(errno);
    }
    return Escrito;
}

int TFluxoSaida::TBuffer::sync()
{
    errno = 0;
    const int Resultado = FDestino->pubsync();
    if (Resultado != 0) {
        Guardar(errno);
    }
    return Resultado;
}
