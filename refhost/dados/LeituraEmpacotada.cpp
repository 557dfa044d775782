/*
 * Moves a data set forward row by row and packs each row into the caller's bytes, through the
 * cursor's own packing when the dynamic_cast finds one and value by value otherwise.
 */
#include "refhost/dados/LeituraEmpacotada.h"

#include "refhost/dados/DataSetCursor.h"
#include "refhost/dados/LinhasEmpacotadas.h"

TLeituraEmpacotada::TLeituraEmpacotada(TDataSet& Dados) : FDados(Dados), FCursor(dynamic_cast<TDataSetCursor*>(&Dados))
{
}

bool TLeituraEmpacotada::Proxima(std::string& Bytes)
{
    if (FCursor != nullptr) {
        return FCursor->EmpacotarProxima(Bytes);
    }
    if (!FComecou) {
        FComecou = true;
        FDados.First();
    } else {
        FDados.Next();
    }
    if (FDados.Eof()) {
        return false;
    }
    TEmpacotador Empacotador(Bytes);
    const int Colunas = FDados.FieldCount();
    for (int Indice = 0; Indice < Colunas; ++Indice) {
        // A null pointer means the value cannot be lent, so it is fetched instead.
        if (const Variant* Emprestado = FDados.ValorCampoEmprestado(Indice)) {
            Empacotador.Valor(*Emprestado);
        } else {
            Empacotador.Valor(FDados.ValorCampo(Indice));
        }
    }
    return true;
}
