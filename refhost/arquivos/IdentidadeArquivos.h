// Whether the output of a run is one of the files the run reads or loads. Paths are compared as the file system
// sees them, not as texts: "x.db", "./x.db", an absolute path, a symbolic or a hard link all name the same file.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// What a path names. A file that exists is its device and inode after following links; one that does not exist yet
// is the folder it would be made in (device and inode, the folder's links followed) and its name there, so that
// "dados.db-wal" and "./dados.db-wal" are the same file before SQLite makes it.
struct TIdentidadeArquivo {
    bool Existe = false;
    bool Conhecida = false;  // false when not even its folder exists: then it is no file at all
    dev_t Dispositivo = 0;
    ino_t Inode = 0;
    std::string Nome;  // for a file that does not exist: its name in that folder
};

// The identity of Caminho. Links, those of a name that does not exist yet included, are followed.
TIdentidadeArquivo IdentificarArquivo(const std::string& Caminho);
// The identity of an open file (standard output): a file that exists.
TIdentidadeArquivo IdentificarDescritor(int Descritor);

bool MesmoArquivo(const TIdentidadeArquivo& A, const TIdentidadeArquivo& B);

// The folder a path's last part is in ("." for a bare name, "/" at the root) and that last part itself, as the texts
// say them: neither touches the file system.
std::string PastaDe(const std::string& Caminho);
std::string NomeEm(const std::string& Caminho);

// Where a path leads once the symbolic link it names is followed, then the link that one names, and so on, each by
// its text (a relative one read from the link's folder), as many as the system itself follows before it gives up:
// also to a name that does not exist yet, which is where a file written through the links would be made. A link of
// /proc/PID/fd (where /dev/stdout leads) is not followed: it leads to an open file, not to the name its text says.
struct TFimDasLigacoes {
    std::string Caminho;        // the last path reached
    bool Concluido = false;     // it is no link, or not there at all; false after too many links or an unreadable one
    bool PorDescritor = false;  // it is a link of /proc/PID/fd
};
TFimDasLigacoes SeguirLigacoes(const std::string& Caminho);

// A file the run reads or loads, with the part it plays, as the message says it: "o próprio banco de dados".
struct TArquivoLido {
    std::string Papel;
    std::string Caminho;
};

// Raises Exception when Saida names any of Lidos: the message names the output (NomeSaida: "'recibos.txt'",
// "a saída padrão") and the part the file plays, so that nothing is opened for writing over it.
void ExigirSaidaDistinta(const TIdentidadeArquivo& Saida, const std::string& NomeSaida,
                         const std::vector<TArquivoLido>& Lidos);
