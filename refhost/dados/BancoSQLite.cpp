#include "refhost/dados/BancoSQLite.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/TObject.h"
#include "platform/Texto.h"
#include "refhost/dados/CacheComandos.h"
#include "refhost/dados/DataSetSQLite.h"
#include "refhost/dados/Nomes.h"
#include "refhost/dados/TextoSQL.h"

namespace {

struct TFecharConexao {
    // close_v2 waits for statements still alive (a data set outliving the database) before it lets go.
    void operator()(sqlite3* Conexao) const noexcept { sqlite3_close_v2(Conexao); }
};
using TConexao = std::unique_ptr<sqlite3, TFecharConexao>;

// Paths are UTF-8 texts, as SQLite takes them; the file system is asked about the same file.
std::filesystem::path CaminhoDoArquivo(const std::string& Caminho)
{
    return std::filesystem::path(std::u8string(Caminho.begin(), Caminho.end()));
}

// Another program writing to the database holds it locked for the moment of its write; nrwhost waits that long
// rather than failing at once, and not so long that a lock left behind looks like a hang. NRW_ESPERA_BLOQUEIO_MS
// sets it otherwise, for a database whose writers take longer, or a test that need not wait.
constexpr int EsperaBloqueioPadraoMs = 5000;
constexpr int EsperaBloqueioMaximaMs = 3600000;

int EsperaBloqueioMs()
{
    const char* Valor = std::getenv("NRW_ESPERA_BLOQUEIO_MS");  // NOLINT(concurrency-mt-unsafe): no thread sets it
    if (Valor == nullptr || *Valor == '\0') {
        return EsperaBloqueioPadraoMs;
    }
    const std::string_view Texto(Valor);
    int Ms = 0;
    const auto [Fim, Erro] = std::from_chars(Texto.data(), Texto.data() + Texto.size(), Ms);
    if (Erro != std::errc() || Fim != Texto.data() + Texto.size() || Ms < 0 || Ms > EsperaBloqueioMaximaMs) {
        throw Exception("NRW_ESPERA_BLOQUEIO_MS deve ser um número de milissegundos de 0 a " +
                        std::to_string(EsperaBloqueioMaximaMs) + ", não '" + std::string(Texto) + "'.");
    }
    return Ms;
}

std::string DuracaoEspera(int Ms)
{
    return Ms % 1000 == 0 ? std::to_string(Ms / 1000) + " segundos" : std::to_string(Ms) + " milissegundos";
}

// Removes a database file that was being created, unless the creation got through.
class TRemoverSeFalhar {
public:
    explicit TRemoverSeFalhar(std::filesystem::path Caminho) : FCaminho(std::move(Caminho)) {}
    ~TRemoverSeFalhar()
    {
        if (!FConcluido) {
            std::error_code Erro;
            std::filesystem::remove(FCaminho, Erro);
        }
    }
    TRemoverSeFalhar(const TRemoverSeFalhar&) = delete;
    TRemoverSeFalhar& operator=(const TRemoverSeFalhar&) = delete;
    void Concluir() { FConcluido = true; }

private:
    std::filesystem::path FCaminho;
    bool FConcluido = false;
};

// Whether the file's header marks it as kept in the write-ahead log (its read and write versions are 2).
bool CabecalhoWal(const std::string& Caminho)
{
    std::ifstream Arquivo(CaminhoDoArquivo(Caminho), std::ios::binary);
    std::array<char, 20> Cabecalho{};
    return Arquivo.read(Cabecalho.data(), Cabecalho.size()) && Cabecalho[18] == 2 && Cabecalho[19] == 2;
}

// A reader of a database in the write-ahead log shares an index with its writers in the file -shm beside it, which
// it must create or open for writing; SQLite's "attempt to write a readonly database" says none of that.
std::string MotivoWalSomenteLeitura(const std::string& Caminho)
{
    const std::size_t Barra = Caminho.rfind('/');
    const std::string Pasta = Barra == std::string::npos ? "." : Barra == 0 ? "/" : Caminho.substr(0, Barra);
    return "O banco de dados " + Citado(Caminho) +
           " usa o registro de escrita antecipada (journal_mode=WAL): para lê-lo, é preciso criar ou abrir para "
           "escrita os arquivos " +
           Citado(Caminho + "-shm") + " e " + Citado(Caminho + "-wal") + " ao lado dele, e a pasta " + Citado(Pasta) +
           " (ou esses arquivos) não pode ser escrita por este usuário. O banco não foi alterado. Dê a este usuário "
           "permissão de escrita na pasta, ou copie o banco para uma pasta em que ele possa escrever, ou (quem "
           "puder escrever nele) tire-o desse modo com: sqlite3 " +
           Citado(Caminho) + " 'PRAGMA journal_mode=DELETE'.";
}

}  // namespace

struct TBancoSQLite::TImpl {
    std::string Caminho;
    // Declared before the cache, so that the cached statements are finalised before the connection closes.
    TConexao Conexao;
    std::shared_ptr<TCacheComandos> Cache;

    std::string Nome() const { return Citado(Caminho); }
    bool TabelaExiste(const std::string& Tabela);
};

bool TBancoSQLite::TImpl::TabelaExiste(const std::string& Tabela)
{
    TComandoEmprestado Comando =
        Cache->Emprestar("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = :Nome COLLATE NOCASE",
                         "ao ler o catálogo do banco de dados " + Nome());
    sqlite3_bind_text64(Comando.get(), 1, Tabela.data(), Tabela.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return AvancarComando(Comando.get(), "ao ler o catálogo do banco de dados " + Nome());
}

TBancoSQLite::TBancoSQLite(const std::string& Caminho) : FImpl(std::make_unique<TImpl>())
{
    FImpl->Caminho = Caminho;
    const std::string Nome = FImpl->Nome();
    std::error_code Erro;
    const auto Estado = std::filesystem::status(CaminhoDoArquivo(Caminho), Erro);
    // Checked here because SQLite would take "" or ":memory:" for a database of its own making.
    if (!std::filesystem::exists(Estado)) {
        throw Exception("Banco de dados " + Nome + " não existe.");
    }
    if (!std::filesystem::is_regular_file(Estado)) {
        throw Exception("Banco de dados " + Nome + " não é um arquivo.");
    }
    // SQLite takes an empty file for an empty database, and would make it one at the first write.
    if (std::filesystem::file_size(CaminhoDoArquivo(Caminho), Erro) == 0 && !Erro) {
        throw Exception("O arquivo " + Nome + " não é um banco SQLite: está vazio.");
    }

    sqlite3* Bruta = nullptr;
    // Read-only: no statement of the run can write into the user's database, whatever a stored query holds.
    // One thread uses the connection, so SQLite need not lock it around each of the million column reads.
    const int Codigo = sqlite3_open_v2(Caminho.c_str(), &Bruta, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    FImpl->Conexao.reset(Bruta);  // also on failure: SQLite hands out a handle to be closed
    if (Codigo != SQLITE_OK) {
        throw Exception("Não foi possível abrir o banco de dados " + Nome + ": " +
                        (Bruta != nullptr ? sqlite3_errmsg(Bruta) : sqlite3_errstr(Codigo)) + ".");
    }
    const int EsperaMs = EsperaBloqueioMs();
    static_cast<void>(sqlite3_busy_timeout(Bruta, EsperaMs));  // fails only on a null handle
    // A second lock, should the file be opened for writing some day: the connection refuses every write.
    if (sqlite3_exec(Bruta, "PRAGMA query_only = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw Exception("Não foi possível abrir o banco de dados " + Nome +
                        " só para leitura: " + sqlite3_errmsg(Bruta) + ".");
    }
    // Opening reads nothing; the first query is what finds out whether the file is a database at all.
    char* Mensagem = nullptr;
    const int Leitura = sqlite3_exec(Bruta, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &Mensagem);
    const std::string Motivo = Mensagem != nullptr ? Mensagem : sqlite3_errstr(Leitura);
    sqlite3_free(Mensagem);
    if (Leitura == SQLITE_NOTADB) {
        throw Exception("O arquivo " + Nome + " não é um banco SQLite.");
    }
    if (Leitura == SQLITE_BUSY) {
        throw Exception("O banco de dados " + Nome + " está bloqueado por outro programa e continuou assim depois de " +
                        DuracaoEspera(EsperaMs) + " de espera.");
    }
    if (Leitura == SQLITE_READONLY && CabecalhoWal(Caminho)) {
        throw Exception(MotivoWalSomenteLeitura(Caminho));
    }
    if (Leitura == SQLITE_CORRUPT) {
        throw Exception("O banco de dados " + Nome + " está danificado: " + Motivo + ".");
    }
    if (Leitura != SQLITE_OK) {
        throw Exception("Não foi possível ler o banco de dados " + Nome + ": " + Motivo + ".");
    }
    FImpl->Cache = std::make_shared<TCacheComandos>(Bruta);
}

TBancoSQLite::~TBancoSQLite() = default;

void TBancoSQLite::CriarDeScript(const std::string& Caminho, const std::string& Script)
{
    const std::string Nome = Citado(Caminho);
    const std::filesystem::path Arquivo = CaminhoDoArquivo(Caminho);
    std::error_code Erro;
    if (std::filesystem::exists(std::filesystem::symlink_status(Arquivo, Erro))) {
        throw Exception("Banco de dados " + Nome + " já existe; não será recriado.");
    }
    TRemoverSeFalhar Remover(Arquivo);  // declared first: the connection closes before the file goes
    sqlite3* Bruta = nullptr;
    const int Codigo = sqlite3_open_v2(Caminho.c_str(), &Bruta, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    TConexao Aberta(Bruta);
    if (Codigo != SQLITE_OK) {
        throw Exception("Não foi possível criar o banco de dados " + Nome + ": " +
                        (Bruta != nullptr ? sqlite3_errmsg(Bruta) : sqlite3_errstr(Codigo)) + ".");
    }
    char* Mensagem = nullptr;
    const int Execucao = sqlite3_exec(Bruta, Script.c_str(), nullptr, nullptr, &Mensagem);
    const std::string Motivo = Mensagem != nullptr ? Mensagem : sqlite3_errstr(Execucao);
    sqlite3_free(Mensagem);
    if (Execucao != SQLITE_OK) {
        throw Exception("Erro do SQLite ao criar o banco de dados " + Nome + " pelo script: " + Motivo + ".");
    }
    // Closing would roll back what such a script wrote, and leave a database without it.
    if (sqlite3_get_autocommit(Bruta) == 0) {
        throw Exception("O script do banco de dados " + Nome + " deixou uma transação aberta (falta COMMIT).");
    }
    Aberta.reset();
    Remover.Concluir();
}

const std::string& TBancoSQLite::Caminho() const { return FImpl->Caminho; }

void TBancoSQLite::ComecarLeitura()
{
    // BEGIN alone takes no lock; the read after it is what fixes the snapshot.
    char* Mensagem = nullptr;
    const int Codigo =
        sqlite3_exec(FImpl->Conexao.get(), "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, &Mensagem);
    const std::string Motivo = Mensagem != nullptr ? Mensagem : sqlite3_errstr(Codigo);
    sqlite3_free(Mensagem);
    if (Codigo != SQLITE_OK) {
        const std::string Problema = ProblemaDoArquivo(Codigo, FImpl->Caminho);
        throw Exception("Não foi possível começar a leitura do banco de dados " + FImpl->Nome() + ": " +
                        (Problema.empty() ? Motivo : Problema) + ".");
    }
}

std::unique_ptr<TBanco> TBancoSQLite::AbrirOutraSessao()
{
    auto Outra = std::make_unique<TBancoSQLite>(FImpl->Caminho);
    Outra->ComecarLeitura();
    return Outra;
}

std::string TBancoSQLite::TextoConsulta(const std::string& Nome)
{
    if (!FImpl->TabelaExiste("ConsultaSQL")) {
        throw Exception("O banco de dados " + FImpl->Nome() + " não tem a tabela ConsultaSQL das consultas.");
    }
    const std::string Descricao = "ao procurar a consulta " + Citado(Nome) + " em ConsultaSQL";
    TComandoEmprestado Comando = FImpl->Cache->Emprestar("SELECT Texto FROM ConsultaSQL WHERE Nome = :Nome", Descricao);
    sqlite3_bind_text64(Comando.get(), 1, Nome.data(), Nome.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (!AvancarComando(Comando.get(), Descricao)) {
        throw Exception("Consulta " + Citado(Nome) + " não encontrada em ConsultaSQL.");
    }
    const Variant Texto = LerColuna(Comando.get(), 0);
    if (Texto.EhNulo() || TextoEmBranco(Texto.TextoSimples())) {
        throw Exception("A consulta " + Citado(Nome) + " de ConsultaSQL não tem texto.");
    }
    return Texto.TextoSimples();
}

void TBancoSQLite::VerificarConsulta(const std::string& Nome)
{
    // The statement goes to the cache, where the run that follows finds it prepared.
    FImpl->Cache->Emprestar(TextoConsulta(Nome), "na consulta " + Citado(Nome));
}

TDescricaoConsulta TBancoSQLite::DescreverConsulta(const std::string& Nome)
{
    const TComandoEmprestado Comando = FImpl->Cache->Emprestar(TextoConsulta(Nome), "na consulta " + Citado(Nome));
    TDescricaoConsulta Descricao;
    const int Colunas = sqlite3_column_count(Comando.get());
    for (int I = 0; I < Colunas; ++I) {
        const char* Coluna = sqlite3_column_name(Comando.get(), I);
        Descricao.Colunas.emplace_back(Coluna != nullptr ? Coluna : "");
    }
    // SQLite gives a name that appears several times one position, so each is listed once.
    const int Parametros = sqlite3_bind_parameter_count(Comando.get());
    for (int Posicao = 1; Posicao <= Parametros; ++Posicao) {
        const char* Parametro = sqlite3_bind_parameter_name(Comando.get(), Posicao);
        if (Parametro == nullptr) {
            // Appended, not "?" + text: a false g++ 12 -O3 warning (-Wrestrict) on a literal put before a temporary.
            Descricao.ParametrosSemNome.push_back(std::string("?").append(std::to_string(Posicao)));
        } else if (Parametro[0] == '?') {
            Descricao.ParametrosSemNome.emplace_back(Parametro);
        } else {
            Descricao.Parametros.emplace_back(Parametro + 1);
        }
    }
    return Descricao;
}

std::vector<std::string> TBancoSQLite::ColunasDaTabela(const std::string& Tabela)
{
    const std::string Descricao = "ao ler as colunas da tabela " + Citado(Tabela);
    TComandoEmprestado Comando = FImpl->Cache->Emprestar("SELECT name FROM pragma_table_info(:Tabela)", Descricao);
    sqlite3_bind_text64(Comando.get(), 1, Tabela.data(), Tabela.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    std::vector<std::string> Colunas;
    while (AvancarComando(Comando.get(), Descricao)) {
        Colunas.push_back(LerColuna(Comando.get(), 0).TextoSimples());
    }
    return Colunas;
}

std::unique_ptr<TDataSet> TBancoSQLite::AbrirConsulta(const std::string& Nome, const TParams* Params, TLeitura)
{
    return std::make_unique<TDataSetSQLite>(FImpl->Cache, TextoConsulta(Nome), "na consulta " + Citado(Nome), Params);
}

std::unique_ptr<TDataSet> TBancoSQLite::AbrirSQL(const std::string& Texto, const TParams* Params,
                                                 const std::string& Descricao, TLeitura)
{
    return std::make_unique<TDataSetSQLite>(FImpl->Cache, Texto,
                                            Descricao.empty() ? "no comando " + Citado(Texto) : Descricao, Params);
}

void TBancoSQLite::ReexecutarConsulta(TDataSet& DataSet, const TParams* Params)
{
    auto* Proprio = dynamic_cast<TDataSetSQLite*>(&DataSet);
    if (Proprio == nullptr || !Proprio->PertenceA(*FImpl->Cache)) {
        throw Exception("O conjunto de dados não foi aberto pelo banco de dados " + FImpl->Nome() +
                        "; não há como executá-lo de novo.");
    }
    Proprio->Executar(Params);
}

TLinhasLidas TBancoSQLite::LerLinhas(const std::string& Texto, const TParams* Params, const std::string& Descricao)
{
    const TComandoEmprestado Comando = FImpl->Cache->Emprestar(Texto, Descricao);
    LigarParametros(Comando.get(), Params, Descricao);
    const auto Colunas = static_cast<std::size_t>(sqlite3_column_count(Comando.get()));
    TLinhasLidas Linhas;
    while (AvancarComando(Comando.get(), Descricao)) {
        LerLinhaEm(Comando.get(), Linhas.emplace_back(Colunas));
    }
    return Linhas;
}

Variant TBancoSQLite::LerValorCampo(const std::string& Texto, const std::string& Descricao)
{
    // The text must stay one statement, which the preparation checks. The plug-in writes the contract's codes into
    // the condition; as parameters they let every contract's lookup share one prepared statement. Should that text
    // not prepare, the text as written does, or says why not.
    TComandoEmprestado Comando;
    if (const auto Parametrizado = ParametrizarLiterais(Texto)) {
        Comando = FImpl->Cache->TentarEmprestar(Parametrizado->Texto);
        for (std::size_t I = 0; Comando && I < Parametrizado->Valores.size(); ++I) {
            // The text holds exactly these parameters, so the binding cannot miss.
            static_cast<void>(sqlite3_bind_int64(Comando.get(), static_cast<int>(I) + 1, Parametrizado->Valores[I]));
        }
    }
    if (!Comando) {
        Comando = FImpl->Cache->Emprestar(Texto, Descricao);
    }
    // Only the first row counts; an aggregate gives exactly one.
    if (!AvancarComando(Comando.get(), Descricao)) {
        return Variant::Nulo();
    }
    return LerColuna(Comando.get(), 0);
}

sqlite3* TBancoSQLite::Conexao() { return FImpl->Conexao.get(); }
