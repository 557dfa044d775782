// The page, its style and its script, compiled into nrwhost from refhost/servir/recursos/: served from memory, so
// that no request names a file and the page needs nothing from outside.
#pragma once

#include <string_view>

std::string_view PaginaHtml();
std::string_view EstiloCss();
std::string_view ScriptJs();
