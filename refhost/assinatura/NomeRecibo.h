// The name of a receipt's file in the --saida-pasta folder: company, contract, the complementary mark and the
// employee's name, so that a clerk finds it by eye and any file system takes it.
// "7_2001_Jose-Antonio-Pereira.pdf", "7_2001_complementar_Ana-Lucia-Ferreira.pdf". The codes are written so that
// two contracts never share a name: fields are separated by '_', which no field holds, and a code keeps only
// [0-9a-z-], any other byte written as "~HH". The employee's name is only there to be read: reduced to ASCII
// letters, digits and '-', cut at a length, "sem-nome" when empty.
#pragma once

#include <string>

struct TContratoRecibo {
    std::string Empresa;
    std::string Contrato;
    std::string Complementar;  // empty for the termination itself
    std::string Nome;          // the employee's, UTF-8

    bool MesmoContrato(const TContratoRecibo& Outro) const
    {
        return Empresa == Outro.Empresa && Contrato == Outro.Contrato && Complementar == Outro.Complementar;
    }
};

// Extensao without its dot ("pdf"). Never empty, never starting with '.', never holding '/'.
std::string NomeArquivoRecibo(const TContratoRecibo& Contrato, const std::string& Extensao);

// The employee's name as ASCII: accented Latin letters lose their accents, every run of other characters
// becomes one '-', none at either end.
std::string NomeEmAscii(const std::string& Texto);
