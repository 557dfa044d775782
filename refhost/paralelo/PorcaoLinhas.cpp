#include "refhost/paralelo/PorcaoLinhas.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Each value: its kind in one byte, then an integer or a double in 8 bytes, or a text's length in 4 bytes and
// its bytes.
template <typename T>
void EscreverBytes(std::string& Bytes, T Valor)
{
    std::array<char, sizeof(T)> Copia{};
    std::memcpy(Copia.data(), &Valor, sizeof(T));
    Bytes.append(Copia.data(), Copia.size());
}

template <typename T>
T LerBytes(const std::string& Bytes, std::size_t& Posicao)
{
    T Valor;
    std::memcpy(&Valor, Bytes.data() + Posicao, sizeof(T));
    Posicao += sizeof(T);
    return Valor;
}

void EscreverValor(std::string& Bytes, const Variant& Valor)
{
    using enum Variant::TTipo;
    Bytes.push_back(static_cast<char>(Valor.Tipo()));
    switch (Valor.Tipo()) {
    case Inteiro: EscreverBytes(Bytes, Valor.ComoInteiro()); break;
    case Real: EscreverBytes(Bytes, Valor.ComoReal()); break;
    case Texto: {
        const std::string& Texto = Valor.ComoTexto();
        EscreverBytes(Bytes, static_cast<std::uint32_t>(Texto.size()));
        Bytes.append(Texto);
        break;
    }
    case Vazio:
    case Nulo: break;
    }
}

}  // namespace

void TPorcaoLinhas::Acrescentar(const TDataSet& Dados, int Posicao, int Trecho)
{
    const std::size_t Inicio = FBytes.size();
    const int Colunas = Dados.FieldCount();
    for (int Indice = 0; Indice < Colunas; ++Indice) {
        if (const Variant* Emprestado = Dados.ValorCampoEmprestado(Indice)) {
            EscreverValor(FBytes, *Emprestado);
        } else {
            EscreverValor(FBytes, Dados.ValorCampo(Indice));
        }
    }
    FLinhas.push_back({Inicio, FBytes.size(), Posicao, Trecho});
}

void TPorcaoLinhas::AcrescentarDe(const TPorcaoLinhas& Outra, std::size_t Indice, int Trecho)
{
    const TLinha& Linha = Outra.FLinhas[Indice];
    const std::size_t Inicio = FBytes.size();
    FBytes.append(Outra.FBytes, Linha.Inicio, Linha.Fim - Linha.Inicio);
    FLinhas.push_back({Inicio, FBytes.size(), Linha.Posicao, Trecho});
}

void TPorcaoLinhas::AcrescentarContrato(Variant Empresa, Variant Contrato)
{
    FContratos.emplace_back(std::move(Empresa), std::move(Contrato));
}

void TPorcaoLinhas::Ler(std::size_t Indice, std::vector<Variant>& Linha) const
{
    using enum Variant::TTipo;
    const TLinha& Dados = FLinhas[Indice];
    std::size_t Lido = Dados.Inicio;
    std::size_t Coluna = 0;
    for (; Lido < Dados.Fim; ++Coluna) {
        if (Coluna == Linha.size()) {
            Linha.emplace_back();
        }
        Variant& Valor = Linha[Coluna];
        const auto Tipo = static_cast<Variant::TTipo>(FBytes[Lido++]);
        switch (Tipo) {
        case Inteiro: Valor = Variant(LerBytes<std::int64_t>(FBytes, Lido)); break;
        case Real: Valor = Variant(LerBytes<double>(FBytes, Lido)); break;
        case Texto: {
            const auto Tamanho = LerBytes<std::uint32_t>(FBytes, Lido);
            // A text over a text keeps the storage it had.
            Valor.AtribuirTexto(std::string_view(FBytes).substr(Lido, Tamanho));
            Lido += Tamanho;
            break;
        }
        case Nulo: Valor = Variant::Nulo(); break;
        case Vazio: Valor = Variant(); break;
        }
    }
    Linha.resize(Coluna);
}
