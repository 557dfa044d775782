// What the writers write into: a stream over another stream's buffer that remembers why its first write failed.
// A full disk must be told as one, and by the time a writer looks at errno other calls (the text layout's among
// them) may have changed it.
#pragma once

#include <ostream>
#include <streambuf>

class TFluxoSaida final : public std::ostream {
public:
    // Destino stays its owner's; it must outlive the stream.
    explicit TFluxoSaida(std::streambuf* Destino);
    ~TFluxoSaida() override;
    TFluxoSaida(const TFluxoSaida&) = delete;
    TFluxoSaida& operator=(const TFluxoSaida&) = delete;

    // The errno of the first write or flush that failed; 0 while none has.
    int ErroDaEscrita() const { return FBuffer.Erro(); }

private:
    // Passes every write on at once (the buffer beneath buffers), noting errno right where one fails.
    class TBuffer final : public std::streambuf {
    public:
        explicit TBuffer(std::streambuf* Destino) : FDestino(Destino) {}
        int Erro() const { return FErro; }

    protected:
        int_type overflow(int_type Caractere) override;
        std::streamsize xsputn(const char_type* Texto, std::streamsize Tamanho) override;
        int sync() override;

    private:
        void Guardar(int Erro);

        std::streambuf* FDestino;
        int FErro = 0;
    };

    TBuffer FBuffer;
};
