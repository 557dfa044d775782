// The mask language of nFormatStr in this host: how a value is written under a mask such as
// "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)" (amounts) or "THM;AL;ER;MP(HHH:NN)" (hours).
//
// Tokens are separated by ';' (one inside parentheses does not separate); blanks around a token are ignored and
// token names are read without regard to case:
//   TR(w,d)   the value is a number; without a picture it is written with d decimals (0 to 30) and no grouping.
//   THM       the value is hours given as decimal hours (8.5 is 8 hours 30 minutes), rounded to the minute;
//             without a picture it is written as hours, ':' and two minute digits ("8:30").
//   MP(p)     the picture p. Under THM: the first 'H' stands for the hours, zero-padded to the number of 'H's (more
//             digits when needed), the first 'N' for the two minute digits; other 'H's and 'N's are absorbed and
//             every other character is copied. Otherwise a number picture: ',' marks the decimal point and '.' a
//             thousands separator, written as the current number format settings' decimal and thousands
//             separators; '9' is a digit shown only from the first significant digit on (a '.' before that is
//             dropped too), 'Z' a digit always shown; every other character is copied. The value is rounded half
//             away from zero to the picture's decimals, '-' stands before the first digit shown when it is
//             negative, and a value with more integer digits than the picture keeps them all, grouped in threes
//             when the picture groups.
//   AR, AL    right or left alignment, with blanks, to the picture's width in characters; a longer text is kept
//             whole. Without a picture there is no width and they change nothing.
//   others    (ED, ER, FSM,JD...) accepted and change nothing here.
// When several tokens set the same thing, the last one counts. With none of TR, THM or MP the value's plain
// text is given as it is.
//
// Values: an integer or a double as it is; empty, null and a blank text as 0; a text holding a number (current
// decimal separator, no thousands separators) as that number. Any other text, a malformed TR or MP, or a value
// that is not finite raises Exception.
#pragma once

#include <string>

#include "platform/Variant.h"

std::string FormatarMascara(const std::string& Mascara, const Variant& Valor);
