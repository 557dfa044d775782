// Where nrwhost finds what it uses by default: the module and the sample files (database script, template...)
// that ship with it, and the sample database it builds from that script. Everything is looked up from the folder of
// the running program, so one binary works in its build folder, under any installation prefix and after the
// installation is moved; the only paths built in are the relative ones from the installed program to the installed
// module and sample files.
#pragma once

#include <string>

// The folder that holds the running nrwhost.
std::string DiretorioDoExecutavel();

// The module: where an installation puts it (lib/nrw/ beside the program's bin/), in plugin/ under the program's
// folder (the build folder's layout), or beside the program. The installed place when none exists, so that the
// message names where it belongs.
std::string ModuloPadrao();

// The folder of the sample files: share/nrw/ of an installation, or exemplo/ beside the program (the build
// folder's copy of the source tree's exemplo/). The installed place when neither holds the database script.
std::string DiretorioExemplo();

// The script the sample database is built from.
std::string ScriptExemplo();

// The template the receipts are laid out from when --modelo is not given.
std::string ModeloPadrao();

// The user's cache folder for nrwhost: $XDG_CACHE_HOME/nrw, else $HOME/.cache/nrw (an empty or relative
// $XDG_CACHE_HOME is ignored, as the XDG rules say). Raises Exception when neither variable gives one.
std::string DiretorioCache();

// The form description pdf and html lay the receipts out from when --formulario is not given.
std::string FormularioPadrao();
