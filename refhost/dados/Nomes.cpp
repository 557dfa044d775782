/*
 * Tests names against ASCII ranges, whatever the locale, so an empty name, '1a' or 'ação' is
 * refused; Citado quotes without escaping.
 */
#include "refhost/dados/Nomes.h"

#include <algorithm>

bool EhIdentificador(const std::string& Nome)
{
    const auto Letra = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
    if (Nome.empty() || !Letra(Nome.front())) {
        return false;
    }
    return std::all_of(Nome.begin(), Nome.end(), [&](char C) { return Letra(C) || (C >= '0' && C <= '9'); });
}

std::string Citado(const std::string& Texto) { return "'" + Texto + "'"; }
