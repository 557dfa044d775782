// The sample database: built from the sample script in the user's cache folder the first time it is needed, never
// inside the installation (which may be read-only and is shared by every user).
#pragma once

#include <string>

// The path of the sample database, ready to open: DiretorioCache()/exemplo-<key>.db, where the key is taken from the
// script's contents, so that an edited script, or another installation's, gets a database of its own. Builds it
// (and the cache folder) when it is missing. Raises Exception naming the script, the folder or the database when
// that fails.
std::string PrepararBancoExemplo();
