// The sample database: built beside nrwhost from exemplo/exemplo.sql the first time it is needed.
#pragma once

#include <string>

// The path of the sample database, ready to open. Builds it when it is missing or older than its script (an edited
// script shows at the next run). Raises Exception naming the script or the database when that fails.
std::string PrepararBancoExemplo();
