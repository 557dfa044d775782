// Fuzz target of the conversion of named parameters (:nome) into libpq's numbered ones ($n): any text either
// converts or is refused with Exception; the names given back are names, each once; and where the text has no '$'
// of its own, putting each name back in place of its number gives the text again, so nothing outside the
// parameters was changed. The literals that the pension lookups bind instead of writing are checked the same way.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/TObject.h"
#include "platform/Texto.h"
#include "refhost/dados/ParametrosPostgres.h"

namespace {

void Exigir(bool Condicao)
{
    if (!Condicao) {
        std::abort();
    }
}

bool IniciaNome(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_' || static_cast<unsigned char>(C) >= 0x80;
}

std::string Desfazer(const TTextoPostgres& Convertido)
{
    std::string Texto;
    const std::string& Saida = Convertido.Texto;
    for (std::size_t I = 0; I < Saida.size();) {
        if (Saida[I] != '$') {
            Texto += Saida[I++];
            continue;
        }
        std::size_t Fim = I + 1;
        std::size_t Numero = 0;
        while (Fim < Saida.size() && Saida[Fim] >= '0' && Saida[Fim] <= '9') {
            Numero = Numero * 10 + static_cast<std::size_t>(Saida[Fim] - '0');
            ++Fim;
        }
        Exigir(Fim > I + 1 && Numero >= 1 && Numero <= Convertido.Nomes.size());
        Texto += ':' + Convertido.Nomes[Numero - 1];
        I = Fim;
    }
    return Texto;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Dados, std::size_t Tamanho)
{
    const std::string_view Texto(reinterpret_cast<const char*>(Dados), Tamanho);  // NOLINT
    // Literals made parameters are whole numbers of 32 bits, each one a $n::integer of the text.
    if (const auto Literais = ParametrizarInteiros(Texto)) {
        Exigir(!Literais->Valores.empty());
        for (std::size_t I = 0; I < Literais->Valores.size(); ++I) {
            const std::string& Valor = Literais->Valores[I];
            Exigir(!Valor.empty() && Valor.size() <= 10 && Valor.find_first_not_of("0123456789") == std::string::npos &&
                   std::stoll(Valor) <= INT32_MAX);
            Exigir(Literais->Texto.find("$" + std::to_string(I + 1) + "::integer") != std::string::npos);
        }
    }
    TTextoPostgres Convertido;
    try {
        Convertido = ConverterParametros(Texto);
    } catch (const Exception&) {
        // Only a numbered parameter of the text's own is refused, and the text then has one.
        Exigir(Texto.find('$') != std::string_view::npos);
        return 0;
    }
    for (std::size_t I = 0; I < Convertido.Nomes.size(); ++I) {
        Exigir(!Convertido.Nomes[I].empty() && IniciaNome(Convertido.Nomes[I].front()));
        for (std::size_t J = 0; J < I; ++J) {
            Exigir(!IgualIgnorandoCaixa(Convertido.Nomes[I], Convertido.Nomes[J]));
        }
    }
    if (Texto.find('$') == std::string_view::npos) {
        // Names compare without case, and the first spelling is the one kept.
        Exigir(IgualIgnorandoCaixa(Desfazer(Convertido), Texto));
    }
    return 0;
}
