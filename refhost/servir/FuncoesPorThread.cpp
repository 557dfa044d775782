/*
 * Passes each host function on to the set registered for the calling thread. TFuncoesDaThread puts
 * a set in the thread's own pointer and later restores the one before; Atuais reads that pointer
 * at every call. The forwarder itself holds no data, so threads can share one without a lock.
 */
#include "refhost/servir/FuncoesPorThread.h"

namespace {

// Each thread's own, set and put back only by TFuncoesDaThread on that thread.
thread_local THostFuncoes* FuncoesAtuais = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// A null pointer means no TFuncoesDaThread is alive on this thread. A thread started by a print
// job does not inherit its pointer. Funcao serves only the message.
THostFuncoes& Atuais(const char* Funcao)
{
    if (FuncoesAtuais == nullptr) {
        throw Exception(std::string(Funcao) + ": nenhuma impressão em andamento nesta thread.");
    }
    return *FuncoesAtuais;
}

}  // namespace

TFuncoesPorThread::~TFuncoesPorThread() = default;

TDataSet* TFuncoesPorThread::ExecutarSQL(const std::string& NomeConsulta, TParams* Params, bool Abrir, bool Preparar,
                                         std::int32_t MaxLinhas, const std::string& Complemento,
                                         TnSQLConnection* Conexao, bool Cache)
{
    return Atuais("ExecutarSQL")
        .ExecutarSQL(NomeConsulta, Params, Abrir, Preparar, MaxLinhas, Complemento, Conexao, Cache);
}

void TFuncoesPorThread::RefreshSQL(TDataSet* DataSet, TParams* Params, bool Preparar)
{
    Atuais("RefreshSQL").RefreshSQL(DataSet, Params, Preparar);
}

// Goes to the set current now, which is not necessarily the one that made the data set.
void TFuncoesPorThread::DestruirSQL(TDataSet* DataSet) { Atuais("DestruirSQL").DestruirSQL(DataSet); }

Variant TFuncoesPorThread::PegarValorCampo(const std::string& Tabela, const std::string& Expressao,
                                           const std::string& Condicao)
{
    return Atuais("PegarValorCampo").PegarValorCampo(Tabela, Expressao, Condicao);
}

std::string TFuncoesPorThread::nFormatStr(const std::string& Mascara, const Variant& Valor)
{
    return Atuais("nFormatStr").nFormatStr(Mascara, Valor);
}

std::int32_t TFuncoesPorThread::AvosLicMat(std::int32_t CodigoEmpresa, std::int32_t CodigoFuncContr, TDateTime Data)
{
    return Atuais("AvosLicMat").AvosLicMat(CodigoEmpresa, CodigoFuncContr, Data);
}

// The pointer is saved before it is replaced, so these objects can nest: with A installed and then
// B, the end of B brings A back.
TFuncoesDaThread::TFuncoesDaThread(THostFuncoes& Funcoes) : FAnteriores(FuncoesAtuais) { FuncoesAtuais = &Funcoes; }

// Must run on the thread that made the object, and in reverse order when nested; otherwise a wrong
// pointer is put back.
TFuncoesDaThread::~TFuncoesDaThread() { FuncoesAtuais = FAnteriores; }
