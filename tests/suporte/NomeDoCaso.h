// A test case's name made from a text that describes it, for the name generators of parameterised tests: a test
// runner lists the case by what it checks ("sem_licenca"), not by its index or the bytes of its parameter.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

// Texto with the accented letters of Portuguese written without their accents, the ordinal signs as letters, letters
// and digits kept and every other run of characters one '_' (none at either end): the only characters GoogleTest
// takes in a name. "o 13º mês, cortado" gives "o_13o_mes_cortado". A text without a letter or a digit gives "".
inline std::string NomeDoCaso(std::string_view Texto)
{
    struct TLetra {
        const char* Utf8;
        char Ascii;
    };
    static constexpr TLetra SemAcento[] = {
        {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ã", 'a'}, {"ä", 'a'}, {"é", 'e'}, {"è", 'e'}, {"ê", 'e'},
        {"í", 'i'}, {"ó", 'o'}, {"ô", 'o'}, {"õ", 'o'}, {"ö", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ç", 'c'},
        {"ñ", 'n'}, {"Á", 'A'}, {"À", 'A'}, {"Â", 'A'}, {"Ã", 'A'}, {"É", 'E'}, {"Ê", 'E'}, {"Í", 'I'},
        {"Ó", 'O'}, {"Ô", 'O'}, {"Õ", 'O'}, {"Ú", 'U'}, {"Ç", 'C'}, {"º", 'o'}, {"ª", 'a'},
    };
    std::string Nome;
    bool Separar = false;
    for (std::size_t I = 0; I < Texto.size();) {
        char Letra = '\0';
        std::size_t Tamanho = 1;
        const char C = Texto[I];
        if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')) {
            Letra = C;
        } else {
            for (const TLetra& Acentuada : SemAcento) {
                if (Texto.substr(I).rfind(Acentuada.Utf8, 0) == 0) {
                    Letra = Acentuada.Ascii;
                    Tamanho = std::strlen(Acentuada.Utf8);
                    break;
                }
            }
        }
        I += Tamanho;
        if (Letra == '\0') {
            Separar = !Nome.empty();
            continue;
        }
        if (Separar) {
            Nome += '_';
            Separar = false;
        }
        Nome += Letra;
    }
    return Nome;
}
