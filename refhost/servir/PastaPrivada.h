// A folder of the server's own for one request's files (the per-contract receipts before they are zipped): made
// anew under the system's temporary folder with a name nobody can guess, open to this user only, and removed with
// everything in it however the request ends. No part of a request names it.
#pragma once

#include <string>

class TPastaPrivada {
public:
    // Raises Exception naming the temporary folder when the folder cannot be made.
    TPastaPrivada();
    ~TPastaPrivada();
    TPastaPrivada(const TPastaPrivada&) = delete;
    TPastaPrivada& operator=(const TPastaPrivada&) = delete;

    const std::string& Caminho() const { return FCaminho; }

private:
    std::string FCaminho;
};
