// Where nrwhost finds what it uses by default: the module built beside it, the sample folder exemplo/ with its
// database script and template, and the sample database it builds from that script.
#pragma once

#include <string>

// The folder that holds the running nrwhost.
std::string DiretorioDoExecutavel();

// The module: beside nrwhost, in plugin/ under nrwhost's folder (the build folder's layout), or where the build put it.
std::string ModuloPadrao();

// The sample folder: exemplo/ beside nrwhost, the one two folders above nrwhost's (from build/<preset>/), or the
// source tree's.
std::string DiretorioExemplo();

// The script the sample database is built from.
std::string ScriptExemplo();

// The template the receipts are laid out from when --modelo is not given.
std::string ModeloPadrao();

// The form description pdf and html lay the receipts out from when --formulario is not given.
std::string FormularioPadrao();

// The sample database, beside nrwhost: exemplo.db.
std::string BancoExemploPadrao();
