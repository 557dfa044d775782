// The known name a mistyped one was probably meant to be: an option or a report parameter the user misspelled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Of the Conhecidos, the one nearest to Nome: equal without regard to case, else at most one edit away (two for
// names of more than six characters), an edit being a letter added, removed, changed, or two neighbours swapped,
// case aside. The first of the nearest when several are as near; absent when none is near enough, or when Nome is
// one of them exactly.
std::optional<std::string> NomeParecido(std::string_view Nome, const std::vector<std::string>& Conhecidos);
