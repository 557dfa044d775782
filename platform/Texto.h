// Small text helpers that nhost, hosts and tests share: names compared without regard to case, blanks, and the width
// of UTF-8 texts. Everything here works on bytes and ASCII only, whatever the process's locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Exportacao.h"

// Whether two names are equal when ASCII letters are compared without regard to case, as database column and
// parameter names are. Bytes outside ASCII (the parts of UTF-8 sequences) must be equal as they are.
NHOST_API bool IgualIgnorandoCaixa(std::string_view A, std::string_view B);

// The blanks: space, tab, line feed, carriage return, form feed and vertical tab (the "C" locale's set).
NHOST_API bool CaractereBranco(char C);
// Whether the text holds nothing but blanks; the empty text does.
NHOST_API bool TextoEmBranco(std::string_view Texto);
// The text without the blanks at either end.
NHOST_API std::string_view SemBrancosNasPontas(std::string_view Texto);

// The number of characters of a UTF-8 text: code points, so that an accented letter counts as one. A byte that is
// not a continuation byte starts a character, so stray bytes of broken UTF-8 count one each.
NHOST_API std::size_t ContarCaracteresUtf8(std::string_view Texto);

enum class TAlinhamentoTexto { Nenhum, Esquerda, Direita, Centro };

// The text padded with spaces to Largura characters (ContarCaracteresUtf8): after it (Esquerda), before it (Direita),
// or split with the odd space after it (Centro). A text already that wide or wider, or Nenhum, is left as it is.
NHOST_API std::string AlinharTexto(std::string Texto, std::size_t Largura, TAlinhamentoTexto Alinhamento);
