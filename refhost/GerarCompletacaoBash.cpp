// Writes nrwhost's bash completion into the file named by its one argument; the build runs it, and the installation
// takes the file it wrote.
#include <fstream>
#include <iostream>
#include <string>

#include "platform/TObject.h"
#include "refhost/CompletacaoBash.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "uso: nrwhost_completacao ARQUIVO\n";
        return 2;
    }
    std::string Texto;
    try {
        Texto = TextoCompletacaoBash();
    } catch (const Exception& Falha) {
        std::cerr << "nrwhost_completacao: " << Falha.Message() << '\n';
        return 1;
    }
    std::ofstream Arquivo(argv[1], std::ios::binary | std::ios::trunc);
    Arquivo << Texto;
    Arquivo.close();
    if (!Arquivo) {
        std::cerr << "nrwhost_completacao: não foi possível escrever '" << argv[1] << "'.\n";
        return 1;
    }
    return 0;
}
