// Texts from the database shown to a person: on a terminal, a control character is a command (an escape sequence
// can retitle the window, move the cursor or rewrite what was printed), so it is shown as what it is instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text with every control character but tab and newline written as "\xHH" (C0 controls and DEL) or "\uHHHH"
// (C1 controls, U+0080 to U+009F, and the bidirectional controls, which reorder what a terminal shows), and every
// byte that is not part of valid UTF-8 as "\xHH". Everything else, accented letters included, is kept as it is.
std::string EscaparControles(std::string_view Texto);

// A value from the data as a form shows it among other texts: its bidirectional controls (the marks, embeddings,
// overrides and isolates, U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) removed, so that it reads
// in the order it is stored; and, when it holds right-to-left letters, isolated (U+2068 ... U+2069), so that it
// cannot reorder the texts beside it. A value of left-to-right letters alone is kept as it is.
std::string IsolarDado(std::string_view Texto);
// The same done in place to the end of Texto from Inicio.
void IsolarDadoEm(std::string& Texto, std::size_t Inicio);

// The length of the valid UTF-8 sequence that starts at Texto[I], or 0 when none does (stray continuation bytes,
// overlong forms, surrogates, values beyond U+10FFFF, truncated sequences).
std::size_t SequenciaUtf8(std::string_view Texto, std::size_t I);
