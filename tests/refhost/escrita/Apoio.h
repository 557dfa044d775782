// What the writer tests share: a data set of a few contract rows, an output whose flushed part can be told apart
// from what is still buffered, and the count of a piece in what a writer wrote.
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>

#include "refhost/escrita/Escritor.h"
#include "refhost/escrita/ResumoImpressao.h"
#include "tests/suporte/TDataSetMemoria.h"

using TParametros = std::map<std::string, std::string>;

// How many times Trecho occurs in Texto, overlapping occurrences included.
inline std::size_t Contar(const std::string& Texto, const std::string& Trecho)
{
    std::size_t Total = 0;
    for (auto Posicao = Texto.find(Trecho); Posicao != std::string::npos; Posicao = Texto.find(Trecho, Posicao + 1)) {
        ++Total;
    }
    return Total;
}

// Two rows of one contract, with a name that needs escaping in HTML.
inline TDataSetMemoria DataSetDoisEmpregados()
{
    return TDataSetMemoria({{"CodigoFuncContr", TTipoCampo::Inteiro}, {"NomeEmpregado", TTipoCampo::Texto}},
                           {{Variant(101), Variant("José & <Filhos>")}, {Variant(102), Variant("Ana \"Nena\"")}});
}

// Plays a host's side of a run into a writer: parameters set are kept and handed to every later section, and
// messages and page ends are kept in the run's summary, as the host's report does.
class TRoteiro {
public:
    TRoteiro(TEscritor& Escritor, const TDataSet& DataSet) : FEscritor(Escritor), FDataSet(DataSet) {}

    void Parametro(const std::string& Nome, const std::string& Valor)
    {
        FParametros[Nome] = Valor;
        FEscritor.Parametro(Nome, Valor);
    }
    void Secao(int Indice) { FEscritor.Secao(Indice, FDataSet.RecNo(), FDataSet, FParametros); }
    void Mensagem(int Tipo, const std::string& Texto)
    {
        Resumo.Mensagem(Tipo, Texto, std::nullopt);
        FEscritor.Mensagem(Tipo, Texto);
    }

    // One copy in the plug-in's order: 8, 9, 10, pPercValor, 11, C0, 12, 13, page end.
    void Copia(const std::string& PercValor, const std::string& C0)
    {
        Secao(8);
        Secao(9);
        Secao(10);
        Parametro("pPercValor", PercValor);
        Secao(11);
        Parametro("C0", C0);
        Secao(12);
        Secao(13);
        Resumo.FimPagina(FDataSet.RecNo());
        FEscritor.FimPagina();
    }

    TResumoImpressao Resumo;

private:
    TEscritor& FEscritor;
    const TDataSet& FDataSet;
    TParametros FParametros;
};

// A stream buffer that holds what is written until the stream is flushed, like a file's buffer does; Gravado() is
// what a reader of the file would see.
class TSaidaComBuffer : public std::streambuf {
public:
    TSaidaComBuffer() { setp(FBuffer, FBuffer + sizeof FBuffer); }
    const std::string& Gravado() const { return FGravado; }

protected:
    int_type overflow(int_type C) override
    {
        sync();
        if (!traits_type::eq_int_type(C, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(C);
            pbump(1);
        }
        return traits_type::not_eof(C);
    }
    int sync() override
    {
        FGravado.append(pbase(), pptr());
        setp(FBuffer, FBuffer + sizeof FBuffer);
        return 0;
    }

private:
    char FBuffer[1 << 16];
    std::string FGravado;
};
