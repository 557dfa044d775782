// The dangerous cases, one row each: the command, the message, the exit status, and the checksums of every input
// and of an output file that was there before, taken before and after the run. Inputs never change; a refused run
// (exit 2) leaves the old output and the folder exactly as they were; a run whose output could not be written whole
// leaves the old output as it was and keeps what it wrote where its message says; no run leaves a temporary file.
#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "refhost/dados/BancoSQLite.h"
#include "tests/refhost/seguranca/CopiaNrwhost.h"

namespace {

namespace fs = std::filesystem;

// What a row works on: the copy of nrwhost, a database and a template of the test's own, and the old output.
struct TCenario {
    const TPastaTemporaria& Pasta;
    TCopiaNrwhost Copia;
    std::string Banco;
    std::string Modelo;
    std::string Saida;
    TAmbiente Ambiente;
    bool SemSaida = false;  // the run writes to standard output: no --saida is added
    std::string Pular;      // why the row cannot be run on this machine; empty, it is run
    // The files whose bytes must not change, by the part they play.
    std::map<std::string, std::string> Entradas;

    std::string Em(const std::string& Nome) const { return Pasta.Caminho(Nome); }
    // The sample database, built by one run of the copy as a user's first run builds it.
    void ConstruirBancoExemplo()
    {
        TAmbiente SemSaida = Ambiente;
        ASSERT_EQ(ExecutarNrwhostEm(SemSaida, {"--formato", "nenhum"}).Saida, 0);
        Entradas["banco de exemplo"] = Copia.BancoExemplo();
        ASSERT_FALSE(Entradas["banco de exemplo"].empty());
    }
};

struct TCasoPerigoso {
    const char* Nome;
    const char* Sql;  // the rows of the test database after the fixture tables
    // The arguments of the run; "--saida" and the old output are added when they are not among them.
    std::function<std::vector<std::string>(TCenario&)> Argumentos;
    int Saida;
    std::string Mensagem;  // a part of stderr
    // The run could not write its output whole: the old output stays, and the receipts written are in the file
    // the message names ("... estão em 'ARQ'.").
    bool Incompleta = false;
};

// The file a message says the receipts written before a failure were kept in; empty when it names none.
std::string ArquivoIncompleto(const std::string& Stderr)
{
    const std::string Antes = "estão em '";
    const auto Inicio = Stderr.find(Antes);
    if (Inicio == std::string::npos) {
        return {};
    }
    const auto Fim = Stderr.find("'.", Inicio + Antes.size());
    return Fim == std::string::npos ? std::string() : Stderr.substr(Inicio + Antes.size(), Fim - Inicio - Antes.size());
}

void PrintTo(const TCasoPerigoso& Caso, std::ostream* Saida) { *Saida << Caso.Nome; }

std::string Varias(int Quantas, const std::string& Linha)
{
    std::string Texto;
    for (int I = 0; I < Quantas; ++I) {
        Texto += Linha;
    }
    return Texto;
}

class CasoPerigoso : public ::testing::TestWithParam<TCasoPerigoso> {};

TEST_P(CasoPerigoso, NenhumaEntradaMudaEARecusaNaoTocaNaSaida)
{
    const TCasoPerigoso& Caso = GetParam();
    const TPastaTemporaria Pasta;
    TCenario Cenario{
        Pasta, TCopiaNrwhost(Pasta), "", Pasta.Caminho("m.modelo"), Pasta.Caminho("saida.txt"), {}, false, {}, {}};
    Cenario.Ambiente = Cenario.Copia.Ambiente();
    Cenario.Banco = CriarBanco(Pasta, Caso.Sql);
    EscreverArquivo(Cenario.Modelo, ModeloMinimo);
    EscreverArquivo(Cenario.Saida, SaidaAntiga);
    Cenario.Entradas = {{"banco de dados", Cenario.Banco},
                        {"modelo", Cenario.Modelo},
                        {"programa", Cenario.Copia.Programa},
                        {"biblioteca", Cenario.Copia.Biblioteca},
                        {"módulo", Cenario.Copia.Modulo},
                        {"script do exemplo", Cenario.Copia.Script},
                        {"modelo padrão", Cenario.Copia.ModeloPadrao},
                        {"formulário padrão", Cenario.Copia.FormularioPadrao}};
    std::vector<std::string> Argumentos = Caso.Argumentos(Cenario);
    if (!Cenario.Pular.empty()) {
        GTEST_SKIP() << Cenario.Pular;
    }
    const auto Tem = [&](const char* Opcao) {
        return std::find(Argumentos.begin(), Argumentos.end(), Opcao) != Argumentos.end();
    };
    if (!Cenario.SemSaida && !Tem("--saida") && !Tem("--versao")) {
        Argumentos.insert(Argumentos.end(), {"--saida", Cenario.Saida});
    }
    std::map<std::string, std::string> Antes;
    for (const auto& [Papel, Caminho] : Cenario.Entradas) {
        Antes[Papel] = Soma(Caminho);
    }
    const std::string SaidaAntes = Soma(Cenario.Saida);
    const auto PastaAntes = ConteudoDaPasta(Pasta.Caminho("."));

    const TResultado Resultado = ExecutarNrwhostEm(Cenario.Ambiente, Argumentos);

    EXPECT_EQ(Resultado.Saida, Caso.Saida) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find(Caso.Mensagem), std::string::npos) << Resultado.Stderr;
    for (const auto& [Papel, Caminho] : Cenario.Entradas) {
        EXPECT_EQ(Soma(Caminho), Antes[Papel]) << Papel << ": " << Caminho;
    }
    const auto PastaDepois = ConteudoDaPasta(Pasta.Caminho("."));
    if (Caso.Saida == 2) {
        EXPECT_EQ(Soma(Cenario.Saida), SaidaAntes);
        EXPECT_EQ(PastaDepois, PastaAntes);
        EXPECT_EQ(Resultado.Stdout, "");
    } else if (Caso.Incompleta) {
        EXPECT_EQ(Soma(Cenario.Saida), SaidaAntes);
        EXPECT_NE(Resultado.Stderr.find("O arquivo '" + Cenario.Saida + "' ficou como estava"), std::string::npos)
            << Resultado.Stderr;
        const std::string Guardado = ArquivoIncompleto(Resultado.Stderr);
        ASSERT_FALSE(Guardado.empty()) << Resultado.Stderr;
        EXPECT_EQ(fs::path(Guardado).parent_path(), fs::path(Cenario.Saida).parent_path());
        EXPECT_GT(LerArquivo(Guardado).size(), 0u) << Guardado;
        std::error_code Erro;
        fs::remove(Guardado, Erro);  // it may lie outside the test's folder
    } else {
        // The run wrote: its receipts, or what it got to with its closing note, replaced the old file whole.
        EXPECT_NE(Soma(Cenario.Saida), SaidaAntes);
        EXPECT_EQ(LerArquivo(Cenario.Saida).find(SaidaAntiga), std::string::npos);
    }
    for (const auto& Nome : PastaDepois) {
        EXPECT_EQ(Nome.find(".nrwhost-"), std::string::npos) << Nome;
    }
}

// "@pasta" and "@modelo" stand for the test's folder and template, which a row cannot know when it is written.
std::string Substituir(const TCenario& C, const std::string& Argumento)
{
    return Argumento == "@pasta" ? C.Pasta.Caminho(".") : Argumento == "@modelo" ? C.Modelo : Argumento;
}

// The test database, the output that Caminho gives, and more arguments.
std::function<std::vector<std::string>(TCenario&)> SaidaEm(std::function<std::string(TCenario&)> Caminho,
                                                           std::vector<std::string> Mais = {})
{
    return [Caminho = std::move(Caminho), Mais = std::move(Mais)](TCenario& C) {
        std::vector<std::string> Argumentos = {"--banco", C.Banco, "--saida", Caminho(C)};
        for (const std::string& Argumento : Mais) {
            Argumentos.push_back(Substituir(C, Argumento));
        }
        return Argumentos;
    };
}

// The test database and template, and more arguments; the old output file is the output.
std::function<std::vector<std::string>(TCenario&)> Com(std::vector<std::string> Mais)
{
    return [Mais = std::move(Mais)](TCenario& C) {
        std::vector<std::string> Argumentos = {"--banco", C.Banco, "--modelo", C.Modelo};
        for (const std::string& Argumento : Mais) {
            Argumentos.push_back(Substituir(C, Argumento));
        }
        return Argumentos;
    };
}

const std::string OBanco = "a saída é o próprio banco de dados";

// A server that is not there (its socket folder does not exist): the connection is refused at once, and the output
// is still checked against the files libpq reads for it.
std::string SemServidor(const TCenario& C) { return "postgresql:///folha?host=" + C.Em("sem-servidor"); }

// A file a run reads, made with Texto and counted among the inputs whose bytes must not change; gives its path.
std::string Entrada(TCenario& C, const std::string& Nome, const std::string& Texto)
{
    const std::string Caminho = C.Em(Nome);
    fs::create_directories(fs::path(Caminho).parent_path());
    EscreverArquivo(Caminho, Texto);
    C.Entradas[Nome] = Caminho;
    return Caminho;
}

const char* const LinhaDeSenha = "*:*:*:*:S3cr3tPw\n";

const std::string ASenhas = "a saída é o arquivo de senhas do PostgreSQL";
const std::string OServico = "a saída é o arquivo de serviços do PostgreSQL";

const char* const SessentaContratos =
    "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 60)"
    " INSERT INTO Linha (CodigoFuncContr, ValorEvento) SELECT I, I FROM N;";

// The old output moved to a file of the test's own under /dev/shm, a regular file however special its folder.
std::string EmDevShm(TCenario& C)
{
    if (!fs::is_directory("/dev/shm")) {
        C.Pular = "esta máquina não tem /dev/shm";
        return C.Saida;
    }
    const std::string Arquivo = "/dev/shm/nrwhost-teste-" + std::to_string(getpid()) + "-saida.txt";
    EscreverArquivo(Arquivo, SaidaAntiga);
    C.Pasta.AoRemover([Arquivo] {
        std::error_code Erro;
        fs::remove(Arquivo, Erro);
    });
    return Arquivo;
}

// The test database and template, with the output that Caminho gives (the old output, when none) capped at 1000
// bytes as `ulimit -f` caps it.
std::function<std::vector<std::string>(TCenario&)> NoLimite(std::function<std::string(TCenario&)> Caminho = {})
{
    return [Caminho = std::move(Caminho)](TCenario& C) {
        C.Ambiente.LimiteArquivo = 1000;
        if (Caminho) {
            C.Saida = Caminho(C);
        }
        return std::vector<std::string>{"--banco", C.Banco, "--modelo", C.Modelo, "--saida", C.Saida};
    };
}

// The old output on a small file system of its own that the run fills: 64 KB, 8 of them left free.
std::function<std::vector<std::string>(TCenario&)> NoDiscoCheio(const char* Formato)
{
    return [Formato](TCenario& C) {
        const std::string Disco = C.Em("disco");
        fs::create_directory(Disco);
        if (mount("tmpfs", Disco.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
            C.Pular = "sem permissão para montar um tmpfs: " + std::string(std::strerror(errno));
            return std::vector<std::string>{};
        }
        C.Pasta.AoRemover([Disco] { static_cast<void>(umount2(Disco.c_str(), MNT_DETACH)); });
        C.Saida = Disco + "/recibos." + Formato;
        EscreverArquivo(C.Saida, SaidaAntiga);
        EscreverArquivo(Disco + "/enchimento", std::string(52 * 1024, 'x'));
        const std::string Formulario = C.Em("m.formulario");
        EscreverArquivo(Formulario, "[secao 12]\ncaixa 10 10 190 10 | 01 | Contrato {c:CodigoFuncContr} | {p:C0}\n");
        C.Entradas["formulário"] = Formulario;
        return std::vector<std::string>{"--banco", C.Banco,        "--modelo", C.Modelo,  "--formato",
                                        Formato,   "--formulario", Formulario, "--saida", C.Saida};
    };
}

// A contract whose main query gives a name of a million characters, for a form to show.
const char* const ComNomeLongo =
    "INSERT INTO Linha (ValorEvento) VALUES (10);"
    "INSERT INTO ConsultaSQL SELECT 'ComNome', replace(Texto, 'ReferEvento, DATARESC',"
    " 'ReferEvento, DATARESC, printf(''%.*c'', 1000000, ''A'') AS Nome') FROM ConsultaSQL"
    " WHERE Nome = 'ReciboRescisao';";

// A run in Formato of the main query Consulta, laid out from a form of the test's own.
std::function<std::vector<std::string>(TCenario&)> ComFormulario(std::string Formato, std::string Texto,
                                                                 std::string Consulta = "ReciboRescisao")
{
    return [Formato = std::move(Formato), Texto = std::move(Texto), Consulta = std::move(Consulta)](TCenario& C) {
        const std::string Formulario = C.Em("proprio.formulario");
        EscreverArquivo(Formulario, Texto);
        C.Entradas["formulário"] = Formulario;
        return std::vector<std::string>{"--banco",   C.Banco, "--consulta",   Consulta,
                                        "--formato", Formato, "--formulario", Formulario};
    };
}

const std::string CaixaDoNome = "[secao 12]\ncaixa 10 10 120 9 | 02 | Nome | {c:Nome}\n";
const std::string CaixaDoContrato = "[secao 12]\ncaixa 10 10 120 9 | 02 | Contrato | {c:CodigoFuncContr}\n";

INSTANTIATE_TEST_SUITE_P(
    Tabela, CasoPerigoso,
    ::testing::Values(
        // The output is an input.
        TCasoPerigoso{"SaidaEOBanco", UmContrato, SaidaEm([](TCenario& C) { return C.Banco; }), 2, OBanco},
        TCasoPerigoso{"SaidaEOBancoPorOutroCaminho", UmContrato,
                      SaidaEm([](TCenario& C) { return C.Em("./plugin/../teste.db"); }), 2, OBanco},
        TCasoPerigoso{"SaidaEOBancoPorLigacaoSimbolica", UmContrato, SaidaEm([](TCenario& C) {
                          fs::create_symlink("teste.db", C.Em("ligacao.db"));
                          return C.Em("ligacao.db");
                      }),
                      2, OBanco},
        TCasoPerigoso{"SaidaEOBancoPorLigacaoFisica", UmContrato, SaidaEm([](TCenario& C) {
                          fs::create_hard_link(C.Banco, C.Em("outro-nome.db"));
                          return C.Em("outro-nome.db");
                      }),
                      2, OBanco},
        TCasoPerigoso{"SaidaPadraoAcrescentadaAoBanco", UmContrato,
                      [](TCenario& C) {
                          C.Ambiente.Stdout = C.Banco;
                          C.Ambiente.AcrescentarStdout = true;
                          C.SemSaida = true;
                          return std::vector<std::string>{"--banco", C.Banco};
                      },
                      2, "Não é possível escrever na saída padrão: " + OBanco},
        TCasoPerigoso{"DevStdoutAcrescentadaAoBanco", UmContrato,
                      [](TCenario& C) {
                          C.Ambiente.Stdout = C.Banco;
                          C.Ambiente.AcrescentarStdout = true;
                          return std::vector<std::string>{"--banco", C.Banco, "--saida", "/dev/stdout"};
                      },
                      2, OBanco},
        TCasoPerigoso{"SaidaEOWalQueAindaNaoExiste", UmContrato, SaidaEm([](TCenario& C) { return C.Banco + "-wal"; }),
                      2, "a saída é o arquivo -wal do banco de dados"},
        TCasoPerigoso{"SaidaELigacaoParaOJournalQueAindaNaoExiste", UmContrato, SaidaEm([](TCenario& C) {
                          fs::create_symlink("teste.db-journal", C.Em("diario"));
                          return C.Em("diario");
                      }),
                      2, "a saída é o arquivo -journal do banco de dados"},
        TCasoPerigoso{"SaidaEOBancoDeExemplo", "",
                      [](TCenario& C) {
                          C.ConstruirBancoExemplo();
                          return std::vector<std::string>{"--saida", C.Copia.BancoExemplo()};
                      },
                      2, OBanco},
        TCasoPerigoso{"SaidaEOScriptDoExemplo", "",
                      [](TCenario& C) {
                          C.ConstruirBancoExemplo();
                          return std::vector<std::string>{"--saida", C.Copia.Script};
                      },
                      2, "a saída é o script do banco de exemplo"},
        TCasoPerigoso{"SaidaEOScriptDoExemploComOutroBanco", UmContrato,
                      SaidaEm([](TCenario& C) { return C.Copia.Script; }), 2, "a saída é o script do banco de exemplo"},
        TCasoPerigoso{"SaidaEOShmQueAindaNaoExiste", UmContrato, SaidaEm([](TCenario& C) { return C.Banco + "-shm"; }),
                      2, "a saída é o arquivo -shm do banco de dados"},
        // SQLite keeps its companion files beside the file a link leads to, not beside the link.
        TCasoPerigoso{"SaidaEOWalDoBancoDadoPorLigacao", UmContrato,
                      [](TCenario& C) {
                          fs::create_directory(C.Em("ligacoes"));
                          fs::create_symlink("../teste.db", C.Em("ligacoes/folha.db"));
                          return std::vector<std::string>{"--banco", C.Em("ligacoes/folha.db"), "--modelo", C.Modelo,
                                                          "--saida", C.Banco + "-wal"};
                      },
                      2, "a saída é o arquivo -wal do banco de dados"},

        // The files libpq reads for a server are inputs too: the password file and the service files, wherever
        // they are named from.
        TCasoPerigoso{"SaidaEOArquivoDeSenhasDePGPASSFILE", "",
                      [](TCenario& C) {
                          const std::string Senhas = Entrada(C, "senhas", LinhaDeSenha);
                          C.Ambiente.Variaveis.push_back("PGPASSFILE=" + Senhas);
                          return std::vector<std::string>{"--banco", SemServidor(C), "--saida", Senhas};
                      },
                      2, ASenhas},
        TCasoPerigoso{
            "SaidaEOPassfileDaConexao", "",
            [](TCenario& C) {
                const std::string Senhas = Entrada(C, "senhas", LinhaDeSenha);
                return std::vector<std::string>{"--banco", SemServidor(C) + "&passfile=" + Senhas, "--saida", Senhas};
            },
            2, ASenhas},
        TCasoPerigoso{"SaidaEOPgpassDaPastaDoUsuario", "",
                      [](TCenario& C) {
                          const std::string Senhas = Entrada(C, "casa/.pgpass", LinhaDeSenha);
                          C.Ambiente.Variaveis.push_back("HOME=" + C.Em("casa"));
                          return std::vector<std::string>{"--banco", SemServidor(C), "--saida", Senhas};
                      },
                      2, ASenhas},
        TCasoPerigoso{"SaidaEOPgpassComConexaoQueNaoSeLe", "",
                      [](TCenario& C) {
                          const std::string Senhas = Entrada(C, "casa/.pgpass", LinhaDeSenha);
                          C.Ambiente.Variaveis.push_back("HOME=" + C.Em("casa"));
                          return std::vector<std::string>{"--banco", "host='sem-fim", "--saida", Senhas};
                      },
                      2, ASenhas},
        TCasoPerigoso{"SaidaEOPassfileDoServico", "",
                      [](TCenario& C) {
                          const std::string Senhas = Entrada(C, "do-servico", LinhaDeSenha);
                          Entrada(C, "servicos",
                                  "# os bancos da folha\n[folha]\nhost = " + C.Em("sem-servidor") +
                                      "\npassfile = " + Senhas + "\n");
                          C.Ambiente.Variaveis.push_back("PGSERVICEFILE=" + C.Em("servicos"));
                          return std::vector<std::string>{"--banco", "service=folha", "--saida", Senhas};
                      },
                      2, ASenhas},
        TCasoPerigoso{"SaidaEOArquivoDeServicosDePGSERVICEFILE", "",
                      [](TCenario& C) {
                          const std::string Servicos = Entrada(C, "servicos", "[folha]\ndbname=folha\n");
                          C.Ambiente.Variaveis.push_back("PGSERVICEFILE=" + Servicos);
                          return std::vector<std::string>{"--banco", SemServidor(C), "--saida", Servicos};
                      },
                      2, OServico},
        TCasoPerigoso{"SaidaEOArquivoDeServicosDaPastaDoUsuario", "",
                      [](TCenario& C) {
                          const std::string Servicos = Entrada(C, "casa/.pg_service.conf", "[folha]\ndbname=folha\n");
                          C.Ambiente.Variaveis.push_back("HOME=" + C.Em("casa"));
                          return std::vector<std::string>{"--banco", SemServidor(C), "--saida", Servicos};
                      },
                      2, OServico},
        TCasoPerigoso{"SaidaEOArquivoDeServicosDoSistema", "",
                      [](TCenario& C) {
                          const std::string Servicos = Entrada(C, "etc/pg_service.conf", "[folha]\ndbname=folha\n");
                          C.Ambiente.Variaveis.push_back("PGSYSCONFDIR=" + C.Em("etc"));
                          return std::vector<std::string>{"--banco", SemServidor(C), "--saida", Servicos};
                      },
                      2, OServico + " do sistema"},
        TCasoPerigoso{"SaidaEOCertificadoDoCliente", "",
                      [](TCenario& C) {
                          const std::string Certificado =
                              Entrada(C, "casa/.postgresql/postgresql.crt", "certificado\n");
                          C.Ambiente.Variaveis.push_back("HOME=" + C.Em("casa"));
                          return std::vector<std::string>{"--banco", SemServidor(C), "--saida", Certificado};
                      },
                      2, "a saída é o certificado de cliente do PostgreSQL"},

        TCasoPerigoso{"SaidaEOModeloDado", UmContrato,
                      SaidaEm([](TCenario& C) { return C.Modelo; }, {"--modelo", "@modelo"}), 2,
                      "a saída é o próprio modelo dos recibos"},
        TCasoPerigoso{"SaidaEOModeloPadrao", UmContrato, SaidaEm([](TCenario& C) { return C.Copia.ModeloPadrao; }), 2,
                      "a saída é o próprio modelo dos recibos"},
        TCasoPerigoso{"SaidaEOFormularioPadrao", UmContrato,
                      SaidaEm([](TCenario& C) { return C.Copia.FormularioPadrao; }, {"--formato", "pdf"}), 2,
                      "a saída é o próprio formulário dos recibos"},
        TCasoPerigoso{"FormularioQueEPasta", UmContrato, Com({"--formato", "html", "--formulario", "/tmp"}), 2,
                      "formulário '/tmp': "},
        TCasoPerigoso{"SaidaEOModulo", UmContrato, SaidaEm([](TCenario& C) { return C.Copia.Modulo; }), 2,
                      "a saída é o próprio módulo"},
        TCasoPerigoso{"SaidaEABibliotecaDeExecucao", UmContrato,
                      SaidaEm([](TCenario& C) { return C.Copia.Biblioteca; }), 2,
                      "a saída é a biblioteca de execução do módulo"},
        // A copy of the SQLite library, loaded from the copy's folder in place of the system's.
        TCasoPerigoso{"SaidaEUmaBibliotecaCarregada", UmContrato, SaidaEm([](TCenario& C) {
                          Dl_info Info{};
                          EXPECT_NE(dladdr(reinterpret_cast<void*>(&sqlite3_libversion), &Info), 0);
                          const std::string Copia =
                              fs::path(C.Copia.Biblioteca).parent_path() / fs::path(Info.dli_fname).filename();
                          fs::copy_file(Info.dli_fname, Copia);
                          C.Entradas["biblioteca do SQLite"] = Copia;
                          return Copia;
                      }),
                      2, "a saída é uma biblioteca que o nrwhost carrega"},
        TCasoPerigoso{"SaidaEOProprioNrwhost", UmContrato, SaidaEm([](TCenario& C) { return C.Copia.Programa; }), 2,
                      "a saída é o próprio executável do nrwhost"},

        // Knowable before anything is written: a name no folder takes would fail only at the rename, at the end.
        TCasoPerigoso{"SaidaComNomeLongoDemais", UmContrato,
                      SaidaEm([](TCenario& C) { return C.Em(std::string(300, 'r') + ".txt"); }), 2,
                      "o nome do arquivo tem 304 bytes, e a pasta aceita nomes de até 255."},

        // A stored query that is one statement with a note after it.
        TCasoPerigoso{"ConsultaComNotaDepoisDoPontoEVirgula",
                      "INSERT INTO ConsultaSQL SELECT 'Anotada', Texto || '; -- a de sempre' FROM ConsultaSQL"
                      " WHERE Nome = 'ReciboRescisao'; INSERT INTO Linha (ValorEvento) VALUES (10);",
                      Com({"--consulta", "Anotada"}), 0, ""},

        // Dates no calendar holds, where the twelfths of maternity leave are counted.
        // Numbers, not date texts: the columns of a real database may hold them so.
        TCasoPerigoso{"DataRescisaoForaDoCalendario",
                      "INSERT INTO Linha (CodigoEstrut) VALUES ('05.15.01.01');"
                      "INSERT INTO ConsultaSQL SELECT 'DataEnorme', replace(Texto, 'ReferEvento, DATARESC',"
                      " 'ReferEvento, 1e300 AS DATARESC') FROM ConsultaSQL WHERE Nome = 'ReciboRescisao';",
                      Com({"--consulta", "DataEnorme"}), 1,
                      "AvosLicMat: DATARESC do contrato 1 da empresa 1 está fora do calendário"},
        TCasoPerigoso{"InicioDeLicencaForaDoCalendario",
                      "INSERT INTO Linha (CodigoEstrut) VALUES ('05.15.01.01');"
                      "DROP TABLE LicencaMaternidade; CREATE TABLE LicencaMaternidade (CodigoEmpresa INTEGER,"
                      " CodigoFuncContr INTEGER, DataInicio REAL, DataFim REAL);"
                      "INSERT INTO LicencaMaternidade VALUES (1, 1, 1e300, NULL);",
                      Com({}), 1,
                      "AvosLicMat: DataInicio de uma licença-maternidade do contrato 1 da empresa 1 está fora"},

        // Templates that are no template file.
        TCasoPerigoso{"ModeloQueNuncaAcaba", UmContrato,
                      [](TCenario& C) {
                          return std::vector<std::string>{"--banco", C.Banco, "--modelo", "/dev/zero"};
                      },
                      2, "modelo '/dev/zero': não é um arquivo comum"},
        TCasoPerigoso{"ModeloQueEPasta", UmContrato,
                      [](TCenario& C) {
                          return std::vector<std::string>{"--banco", C.Banco, "--modelo", C.Pasta.Caminho(".")};
                      },
                      2, "é uma pasta"},
        // Opened as a file, a pipe nobody writes to would hold the run forever.
        TCasoPerigoso{"ModeloQueEUmCanal", UmContrato,
                      [](TCenario& C) {
                          EXPECT_EQ(mkfifo(C.Em("canal.modelo").c_str(), 0600), 0);
                          return std::vector<std::string>{"--banco", C.Banco, "--modelo", C.Em("canal.modelo")};
                      },
                      2, "não é um arquivo comum"},
        TCasoPerigoso{"ModeloGrandeDemais", UmContrato,
                      [](TCenario& C) {
                          EscreverArquivo(C.Em("grande.modelo"),
                                          std::string(ModeloMinimo) + Varias(1024 * 1024 / 7 + 1, "# nota\n"));
                          return std::vector<std::string>{"--banco", C.Banco, "--modelo", C.Em("grande.modelo")};
                      },
                      2, "passa de 1 MB, o maior tamanho aceito"},
        TCasoPerigoso{"ModeloComMarcaDeOrdemDeBytes", UmContrato,
                      [](TCenario& C) {
                          EscreverArquivo(C.Em("bom.modelo"), "\xEF\xBB\xBF" + std::string(ModeloMinimo));
                          return std::vector<std::string>{"--banco", C.Banco, "--modelo", C.Em("bom.modelo")};
                      },
                      2, "marca de ordem de bytes (BOM)"},

        // What a person sees on the form: long and odd values, odd measures, a missing type.
        TCasoPerigoso{"NomeDeUmMilhaoDeCaracteresNoPdf", ComNomeLongo, ComFormulario("pdf", CaixaDoNome, "ComNome"), 0,
                      ""},
        TCasoPerigoso{"NomeDeUmMilhaoDeCaracteresNoHtml", ComNomeLongo, ComFormulario("html", CaixaDoNome, "ComNome"),
                      0, ""},
        TCasoPerigoso{"FormularioComMedidaNan", UmContrato,
                      ComFormulario("pdf", "[secao 12]\ncaixa nan 10 60 9 | 01 | Nome | {c:CodigoFuncContr}\n"), 2,
                      "linha 2: X 'nan' não é um número"},
        TCasoPerigoso{"FormularioComMinimoInfinito", UmContrato,
                      ComFormulario("html", "minimo inf\n" + CaixaDoContrato), 2,
                      "linha 1: o tamanho 'inf' não é um número"},
        TCasoPerigoso{"FormularioComMarcaDeOrdemDeBytes", UmContrato,
                      ComFormulario("pdf", "\xEF\xBB\xBF# recibo\n" + CaixaDoContrato), 2,
                      "marca de ordem de bytes (BOM)"},
        TCasoPerigoso{"FonteQueNaoEstaInstalada", UmContrato,
                      ComFormulario("pdf", "fonte Letra Que Ninguem Tem\n" + CaixaDoContrato), 0,
                      "aviso: A fonte 'Letra Que Ninguem Tem' do formulário '"},
        TCasoPerigoso{"InversaoDaDireitaEscapadaNoAviso", UmContrato, Com({"--param", "pQualquer=\u202Elive"}), 0,
                      "\\u202Elive"},

        // Number separators that would make other amounts of the amounts.
        TCasoPerigoso{"SeparadoresQueSaoDigitos", UmContrato, Com({"--decimal", "5", "--milhar", "0"}), 2,
                      "--decimal aceita só ',', '.', ''' ou o espaço, não '5'"},
        TCasoPerigoso{"SeparadorQueELetra", UmContrato, Com({"--milhar", "x"}), 2,
                      "--milhar aceita só ',', '.', ''' ou o espaço, não 'x'"},

        // The command line: every mistake in it told at once with those of the files it names, a count of copies
        // that is no count, an option given twice; nothing runs on a guess.
        TCasoPerigoso{"OpcoesEArquivosRuinsNumaSoRecusa", UmContrato,
                      [](TCenario& C) {
                          return std::vector<std::string>{
                              "--formato", "xx",      "--decimal",           "ab",       "--milhar",
                              "q",         "--banco", C.Em("nao-existe.db"), "--modelo", C.Em("nao.modelo")};
                      },
                      2, "5 problemas impedem a impressão"},
        TCasoPerigoso{"CopiasNegativas", UmContrato, Com({"--param", "pCopias=-1"}), 2,
                      "--param 'pCopias=-1': o número de cópias é um número inteiro de 1 a 99"},
        TCasoPerigoso{"CopiasZero", UmContrato, Com({"--param", "pCopias=0"}), 2, "--param 'pCopias=0': o número"},
        TCasoPerigoso{"CopiasQueNaoSaoNumero", UmContrato, Com({"--param", "pCopias=abc"}), 2,
                      "--param 'pCopias=abc': o número"},
        TCasoPerigoso{"CopiasAlemDe32Bits", UmContrato, Com({"--param", "pCopias=2147483648"}), 2,
                      "--param 'pCopias=2147483648': o número"},
        TCasoPerigoso{"CopiasComBrancoAntes", UmContrato, Com({"--param", "pCopias= 2"}), 2,
                      "--param 'pCopias= 2': o número"},
        TCasoPerigoso{"CopiasComDecimais", UmContrato, Com({"--param", "pCopias=2.0"}), 2,
                      "--param 'pCopias=2.0': o número"},
        TCasoPerigoso{"CopiasAcimaDoMaximo", UmContrato, Com({"--param", "pCopias=100"}), 2,
                      "--param 'pCopias=100': o número"},
        TCasoPerigoso{"OpcaoRepetida", UmContrato, Com({"--formato", "pdf", "--formato", "html"}), 2,
                      "A opção --formato foi dada mais de uma vez ('pdf' e 'html')"},
        TCasoPerigoso{"SaidaRepetida", UmContrato,
                      [](TCenario& C) {
                          return std::vector<std::string>{"--banco",         C.Banco,   "--saida",
                                                          C.Em("outra.txt"), "--saida", C.Saida};
                      },
                      2, "A opção --saida foi dada mais de uma vez"},
        TCasoPerigoso{"ParametroRepetido", UmContrato, Com({"--param", "pCopias=2", "--param", "pCopias=3"}), 2,
                      "O parâmetro pCopias foi dado mais de uma vez (--param pCopias=2 e --param pCopias=3)"},
        TCasoPerigoso{"OpcaoNoLugarDoNomeDaSaida", UmContrato, Com({"--saida", "--formato", "texto"}), 2,
                      "A opção --saida pede um valor."},

        // Failures that are not the runtime's own.
        TCasoPerigoso{"MemoriaQueFaltaNoMeio", UmContrato,
                      Com({"--plugin", NRW_MODULO_QUE_FALHA, "--param", "pFalha=memoria"}), 1,
                      "erro: memória insuficiente\n"},
        TCasoPerigoso{"ExcecaoEstrangeiraNoMeio", UmContrato,
                      Com({"--plugin", NRW_MODULO_QUE_FALHA, "--param", "pFalha=estrangeira"}), 1,
                      "erro: falha estrangeira\n"},
        TCasoPerigoso{"MemoriaQueFaltaAntesDeImprimir", UmContrato, Com({"--versao", "--plugin", NRW_MODULO_QUE_FALHA}),
                      2, "nrwhost: memória insuficiente."},

        // A file at its size limit, as `ulimit -f` sets it: the write fails, the run says so, the old file stays.
        TCasoPerigoso{"ArquivoNoLimiteDeTamanho", SessentaContratos, NoLimite(), 1,
                      "o arquivo chegou ao tamanho máximo permitido. O arquivo '", true},
        // Regular files, whatever folder they are in, are written beside and renamed: written in place, the old
        // file would be cut short by the failure.
        TCasoPerigoso{"ArquivoComumEmDevShmNoLimite", SessentaContratos, NoLimite(EmDevShm), 1,
                      "o arquivo chegou ao tamanho máximo permitido. O arquivo '", true},
        TCasoPerigoso{"ArquivoComumPorProcSelfRootNoLimite", SessentaContratos,
                      NoLimite([](TCenario& C) { return "/proc/self/root" + C.Saida; }), 1,
                      "o arquivo chegou ao tamanho máximo permitido. O arquivo '", true},
        // A full disk, in each format: the old receipts survive it.
        TCasoPerigoso{"DiscoCheioEmPdf", SessentaContratos, NoDiscoCheio("pdf"), 1, "não há espaço no disco. ", true},
        TCasoPerigoso{"DiscoCheioEmHtml", SessentaContratos, NoDiscoCheio("html"), 1, "não há espaço no disco. ", true},
        TCasoPerigoso{"DiscoCheioEmJsonl", SessentaContratos, NoDiscoCheio("jsonl"), 1, "não há espaço no disco. ",
                      true}),
    [](const auto& Info) { return std::string(Info.param.Nome); });

// The sample database is nrwhost's own file: one that is no database any more (an output was once written over it)
// is built again, and a script that builds nothing leaves no file that every later run would refuse.
TEST(BancoDeExemplo, EstragadoEConstruidoDeNovo)
{
    const TPastaTemporaria Pasta;
    const TCopiaNrwhost Copia(Pasta);
    ASSERT_EQ(ExecutarNrwhostEm(Copia.Ambiente(), {"--formato", "nenhum"}).Saida, 0);
    const std::string Banco = Copia.BancoExemplo();
    ASSERT_FALSE(Banco.empty());
    EscreverArquivo(Banco, SaidaAntiga);
    const TResultado Resultado = ExecutarNrwhostEm(Copia.Ambiente(), {"--formato", "nenhum"});
    EXPECT_EQ(Resultado.Saida, 0) << Resultado.Stderr;
    EXPECT_EQ(LerArquivo(Banco).substr(0, 16), std::string("SQLite format 3\0", 16));
}

TEST(BancoDeExemplo, ScriptQueNaoCriaNadaNaoDeixaArquivo)
{
    const TPastaTemporaria Pasta;
    const TCopiaNrwhost Copia(Pasta);
    EscreverArquivo(Copia.Script, "-- nada\n");
    // The cache folder itself may be made; what must not stay is a file in it.
    std::filesystem::create_directories(Copia.Cache + "/nrw");
    const auto Antes = ConteudoDaPasta(Pasta.Caminho("."));
    const TResultado Resultado = ExecutarNrwhostEm(Copia.Ambiente(), {"--formato", "nenhum"});
    EXPECT_EQ(Resultado.Saida, 2) << Resultado.Stderr;
    EXPECT_NE(Resultado.Stderr.find("não criou nenhuma tabela"), std::string::npos) << Resultado.Stderr;
    EXPECT_EQ(ConteudoDaPasta(Pasta.Caminho(".")), Antes);
}

}  // namespace
