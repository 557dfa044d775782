#include "refhost/escrita/FluxoSaida.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <streambuf>
#include <string>

#include "platform/TObject.h"
#include "refhost/escrita/Escritor.h"
#include "tests/suporte/MensagemDe.h"

namespace {

// A device that takes Cabem bytes, then refuses every write as a full disk does.
class TDispositivoCheio final : public std::streambuf {
public:
    explicit TDispositivoCheio(std::size_t Cabem) : FCabem(Cabem) {}
    std::string Recebido;

protected:
    int_type overflow(int_type Caractere) override
    {
        if (traits_type::eq_int_type(Caractere, traits_type::eof())) {
            return traits_type::not_eof(Caractere);
        }
        if (Recebido.size() >= FCabem) {
            errno = ENOSPC;
            return traits_type::eof();
        }
        Recebido += traits_type::to_char_type(Caractere);
        return Caractere;
    }

private:
    std::size_t FCabem;
};

// The write fails with ENOSPC; whatever runs before the writer asks (the text layout, say) leaves another errno.
TEST(FluxoSaida, AFalhaGuardaSeuMotivoAindaQueErrnoMudeDepois)
{
    TDispositivoCheio Dispositivo(4);
    TFluxoSaida Fluxo(&Dispositivo);
    Fluxo << "recibo";
    EXPECT_FALSE(Fluxo.good());
    EXPECT_EQ(Dispositivo.Recebido, "reci");
    errno = EAGAIN;
    EXPECT_EQ(Fluxo.ErroDaEscrita(), ENOSPC);
    EXPECT_EQ(MensagemDe([&] { Descarregar(Fluxo, "em 'x'"); }),
              "Não foi possível escrever em 'x': não há espaço no disco.");
}

TEST(FluxoSaida, SemFalhaNadaGuardadoEOTextoChegaInteiro)
{
    TDispositivoCheio Dispositivo(100);
    TFluxoSaida Fluxo(&Dispositivo);
    Fluxo << "recibo " << 42 << '\n';
    Descarregar(Fluxo, "em 'x'");
    EXPECT_TRUE(Fluxo.good());
    EXPECT_EQ(Fluxo.ErroDaEscrita(), 0);
    EXPECT_EQ(Dispositivo.Recebido, "recibo 42\n");
}

}  // namespace
