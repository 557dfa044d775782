#include "refhost/LinhaComando.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "refhost/ParametrosRelatorio.h"

TErroUso::~TErroUso() = default;

namespace {

constexpr std::array<std::string_view, 5> Formatos = {"texto", "pdf", "html", "jsonl", "nenhum"};

// The separators people write numbers with; a digit or a sign would make amounts that read as other amounts.
constexpr std::string_view Separadores = ",.' ";

char Separador(const std::string& Opcao, const std::string& Valor)
{
    if (Valor.size() != 1) {
        throw TErroUso("A opção " + Opcao + " pede um só caractere, não '" + Valor + "'.");
    }
    if (Separadores.find(Valor.front()) == std::string_view::npos) {
        throw TErroUso("A opção " + Opcao + " aceita só ',', '.', ''' ou o espaço, não '" + Valor + "'.");
    }
    return Valor.front();
}

std::pair<std::string, std::string> NomeEValor(const std::string& Texto)
{
    const auto Igual = Texto.find('=');
    if (Igual == std::string::npos) {
        throw TErroUso("--param pede NOME=VALOR, não '" + Texto + "'.");
    }
    std::string Nome = Texto.substr(0, Igual);
    try {
        ValidarNomeParametro(Nome);
    } catch (const Exception& Falha) {
        throw TErroUso("--param '" + Texto + "': " + Falha.Message());
    }
    return {std::move(Nome), Texto.substr(Igual + 1)};
}

}  // namespace

TOpcoes LerLinhaComando(const std::vector<std::string>& Argumentos)
{
    TOpcoes Opcoes;
    for (std::size_t I = 0; I < Argumentos.size(); ++I) {
        const std::string& Argumento = Argumentos[I];
        if (Argumento.rfind("--", 0) != 0) {
            throw TErroUso("Argumento inesperado '" + Argumento + "': as opções começam com --.");
        }
        std::string Opcao = Argumento;
        std::optional<std::string> ValorJunto;
        if (const auto Igual = Argumento.find('='); Igual != std::string::npos) {
            Opcao = Argumento.substr(0, Igual);
            ValorJunto = Argumento.substr(Igual + 1);
        }

        if (bool* Sinal = Opcao == "--versao"       ? &Opcoes.Versao
                          : Opcao == "--help"       ? &Opcoes.Ajuda
                          : Opcao == "--substituir" ? &Opcoes.Substituir
                          : Opcao == "--pdfa"       ? &Opcoes.PdfA
                                                    : nullptr) {
            if (ValorJunto) {
                throw TErroUso("A opção " + Opcao + " não leva valor.");
            }
            *Sinal = true;
            continue;
        }

        const auto Valor = [&]() -> std::string {
            if (ValorJunto) {
                return *ValorJunto;
            }
            if (I + 1 >= Argumentos.size()) {
                throw TErroUso("A opção " + Opcao + " pede um valor.");
            }
            return Argumentos[++I];
        };

        if (Opcao == "--banco") {
            Opcoes.Banco = Valor();
        } else if (Opcao == "--consulta") {
            Opcoes.Consulta = Valor();
            if (Opcoes.Consulta.empty()) {
                throw TErroUso("--consulta pede o nome de uma consulta.");
            }
        } else if (Opcao == "--param") {
            Opcoes.Parametros.push_back(NomeEValor(Valor()));
        } else if (Opcao == "--formato") {
            Opcoes.Formato = Valor();
            if (std::find(Formatos.begin(), Formatos.end(), Opcoes.Formato) == Formatos.end()) {
                throw TErroUso("Formato desconhecido '" + Opcoes.Formato + "': use texto, pdf, html, jsonl ou nenhum.");
            }
        } else if (Opcao == "--saida") {
            Opcoes.Saida = Valor();
        } else if (Opcao == "--saida-pasta") {
            Opcoes.SaidaPasta = Valor();
        } else if (Opcao == "--assinar") {
            Opcoes.Assinar = Valor();
        } else if (Opcao == "--senha-arquivo") {
            Opcoes.SenhaArquivo = Valor();
        } else if (Opcao == "--modelo") {
            Opcoes.Modelo = Valor();
        } else if (Opcao == "--formulario") {
            Opcoes.Formulario = Valor();
        } else if (Opcao == "--plugin") {
            Opcoes.Plugin = Valor();
        } else if (Opcao == "--decimal") {
            Opcoes.Decimal = Separador(Opcao, Valor());
        } else if (Opcao == "--milhar") {
            Opcoes.Milhar = Separador(Opcao, Valor());
        } else {
            throw TErroUso("Opção desconhecida '" + Opcao + "'.");
        }
    }
    for (const auto* Caminho : {&Opcoes.Banco, &Opcoes.Saida, &Opcoes.SaidaPasta, &Opcoes.Modelo, &Opcoes.Formulario,
                                &Opcoes.Plugin, &Opcoes.Assinar, &Opcoes.SenhaArquivo}) {
        if (Caminho->has_value() && (*Caminho)->empty()) {
            throw TErroUso("Um caminho de arquivo não pode ser vazio.");
        }
    }
    // One file per receipt: the options of the folder and what they cannot go with.
    if (Opcoes.SaidaPasta && Opcoes.Saida) {
        throw TErroUso("--saida e --saida-pasta não podem ser usadas juntas: escolha um arquivo ou uma pasta.");
    }
    if (Opcoes.SaidaPasta && Opcoes.Formato == "nenhum") {
        throw TErroUso("--saida-pasta não combina com --formato nenhum, que não escreve recibos.");
    }
    if ((Opcoes.PdfA || Opcoes.Assinar) && Opcoes.Formato != "pdf") {
        throw TErroUso(std::string(Opcoes.PdfA ? "--pdfa" : "--assinar") + " só vale com --formato pdf.");
    }
    if (Opcoes.SenhaArquivo && !Opcoes.Assinar) {
        throw TErroUso("--senha-arquivo só vale com --assinar.");
    }
    if (Opcoes.Substituir && !Opcoes.SaidaPasta) {
        throw TErroUso("--substituir só vale com --saida-pasta (--saida sempre substitui o arquivo).");
    }
    // With the two alike, "1.234" could not be read back; the user surely swapped or repeated one.
    if (Opcoes.Decimal == Opcoes.Milhar) {
        throw TErroUso(std::string("O separador decimal e o de milhar não podem ser o mesmo ('") + Opcoes.Decimal +
                       "').");
    }
    return Opcoes;
}

std::string TextoAjuda()
{
    return "Uso: nrwhost [opções]\n"
           "Imprime os recibos de rescisão de um banco SQLite ou de um servidor PostgreSQL com o módulo\n"
           "zefoORReciboRescisao.\n"
           "\n"
           "  --banco ARQ|CONEXÃO  o banco SQLite (tem de existir; padrão: o banco de exemplo, criado no\n"
           "                       cache do usuário no primeiro uso) ou uma conexão PostgreSQL\n"
           "                       (postgresql://servidor/banco, service=folha...); a senha fica em\n"
           "                       ~/.pgpass ou PGPASSWORD, nunca na conexão\n"
           "  --consulta NOME      a consulta guardada que é a principal do relatório (padrão: ReciboRescisao)\n"
           "  --param NOME=VALOR   um parâmetro do relatório, repetível: pCopias, pListarZerados,\n"
           "                       pDescricao42... (padrão: pCopias=1, pListarZerados=0, descrições vazias);\n"
           "                       também o valor de :NOME na consulta principal (um número inteiro\n"
           "                       como inteiro, o resto como texto)\n"
           "  --formato F          texto, pdf, html, jsonl ou nenhum (padrão: texto)\n"
           "  --saida ARQ          onde escrever (padrão: a saída padrão)\n"
           "  --saida-pasta PASTA  um arquivo por contrato nessa pasta, com todas as suas vias, e o\n"
           "                       manifesto recibos.jsonl (arquivo, contrato, vias, SHA-256)\n"
           "  --substituir         com --saida-pasta, substitui os recibos de mesmo nome que já existam\n"
           "  --pdfa               PDF/A-2b, para guardar os recibos por anos (só com --formato pdf)\n"
           "  --assinar ARQ.p12    assina cada PDF (PAdES) com o certificado A1 do arquivo PKCS#12; a\n"
           "                       senha vem de NRW_SENHA_CERTIFICADO, de --senha-arquivo ou do terminal,\n"
           "                       nunca da linha de comando\n"
           "  --senha-arquivo ARQ  lê a senha do certificado da primeira linha de ARQ (só para o dono)\n"
           "  --modelo ARQ         o modelo dos recibos em texto (padrão: o de exemplo/)\n"
           "  --formulario ARQ     o formulário dos recibos em pdf e html (padrão: o de exemplo/)\n"
           "  --plugin ARQ         o módulo a carregar (padrão: o instalado com o nrwhost)\n"
           "  --decimal C          o separador decimal: , . ' ou espaço (padrão: ,)\n"
           "  --milhar C           o separador de milhar, outro deles (padrão: .)\n"
           "  --versao             mostra a versão da classe do módulo\n"
           "  --help               mostra este texto\n"
           "\n"
           "Saída: 0 concluído; 1 a impressão falhou; 2 uso, banco, consulta, modelo, formulário ou módulo\n"
           "inválido, ou uma saída que é um dos arquivos lidos (todos os problemas numa só mensagem, nada\n"
           "escrito); 130 interrompido com Ctrl-C (143 por SIGTERM, 129 por SIGHUP).\n"
           "\n"
           "NRW_ESPERA_BLOQUEIO_MS: quanto esperar, em milissegundos, por um banco SQLite que outro programa\n"
           "bloqueou enquanto escreve (padrão: 5000).\n";
}
