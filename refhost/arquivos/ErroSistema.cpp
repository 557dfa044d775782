/*
 * Turns an errno value into a short reason in Portuguese, ready to be set inside a longer message.
 */
#include "refhost/arquivos/ErroSistema.h"

#include <cerrno>
#include <cstring>

std::string DescricaoErro(int Erro)
{
    switch (Erro) {
    case ENOENT: return "não existe";
    case EACCES:
    case EPERM: return "sem permissão";
    case EISDIR: return "é uma pasta";
    case ENOTDIR: return "um componente do caminho não é uma pasta";
    case EROFS: return "o sistema de arquivos é só de leitura";
    case ENOSPC: return "não há espaço no disco";
    case EFBIG: return "o arquivo chegou ao tamanho máximo permitido";
    case ENAMETOOLONG: return "o caminho é longo demais";
    // A code with no phrase above takes the C library's wording, copied into the returned string.
    default: return std::strerror(Erro);
    }
}
