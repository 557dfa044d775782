// nrwhost: prints termination receipts from a SQLite database through the report module, as a payroll host does.
// Everything that can be refused (options, database, stored query, template, module, output file) is checked before
// the first byte is written; from then on, whatever was written stays, and the output says how the run ended.
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "host/FuncoesHost.h"
#include "platform/Formatacao.h"
#include "refhost/BancoExemplo.h"
#include "refhost/BancoSQLite.h"
#include "refhost/BarraProgresso.h"
#include "refhost/Caminhos.h"
#include "refhost/ErroSistema.h"
#include "refhost/Escritor.h"
#include "refhost/FuncoesSQLite.h"
#include "refhost/Interrupcao.h"
#include "refhost/LinhaComando.h"
#include "refhost/Modelo.h"
#include "refhost/Modulo.h"
#include "refhost/ParametrosRelatorio.h"
#include "refhost/RelatorioHost.h"
#include "refhost/ResumoImpressao.h"
#include "refhost/TextoVisivel.h"
#include "refhost/VerificacaoPrevia.h"

namespace {

constexpr int SaidaConcluido = 0;
constexpr int SaidaFalhou = 1;
constexpr int SaidaUsoInvalido = 2;
constexpr int SaidaInterrompido = 130;

int Recusar(const std::string& Mensagem)
{
    std::cerr << "nrwhost: " << EscaparControles(Mensagem) << '\n';
    return SaidaUsoInvalido;
}

// The data and payroll functions of this database, installed for the print request and uninstalled after it.
class TInstalacaoFuncoes {
public:
    explicit TInstalacaoFuncoes(THostFuncoes& Funcoes) : FAnteriores(InstalarHostFuncoes(&Funcoes)) {}
    ~TInstalacaoFuncoes() { InstalarHostFuncoes(FAnteriores); }
    TInstalacaoFuncoes(const TInstalacaoFuncoes&) = delete;
    TInstalacaoFuncoes& operator=(const TInstalacaoFuncoes&) = delete;

private:
    THostFuncoes* FAnteriores;
};

int MostrarVersao(const TOpcoes& Opcoes)
{
    const TModulo Modulo(Opcoes.Plugin.value_or(ModuloPadrao()));
    const TnrwBaseDllClass* Classe = Modulo.ClassDll();
    if (Classe == nullptr) {
        return Recusar("Módulo '" + Modulo.Caminho() + "': ClassDll não devolveu classe.");
    }
    std::cout << Classe->Versao() << '\n';
    Descarregar(std::cout, "na saída padrão");
    return SaidaConcluido;
}

std::map<std::string, std::string> ParametrosIniciais(const TOpcoes& Opcoes)
{
    auto Parametros = ParametrosPadrao();
    for (const auto& [Nome, Valor] : Opcoes.Parametros) {
        Parametros[Nome] = Valor;
    }
    return Parametros;
}

int Executar(const TOpcoes& Opcoes)
{
    DefinirFormatoNumeros({Opcoes.Decimal, Opcoes.Milhar});

    // What can be refused, in the order a user would fix it; every problem that can be known is told at once.
    const std::map<std::string, std::string> Parametros = ParametrosIniciais(Opcoes);
    std::unique_ptr<TBancoSQLite> Banco;
    std::unique_ptr<TDataSet> Dados;
    std::optional<TModelo> Modelo;
    std::unique_ptr<TModulo> Modulo;
    std::optional<TDescricaoConsulta> Principal;
    std::ofstream Arquivo;
    try {
        TProblemas Problemas;
        if (auto Aberto = Problemas.Tentar([&] {
                return std::make_unique<TBancoSQLite>(Opcoes.Banco ? *Opcoes.Banco : PrepararBancoExemplo());
            })) {
            Banco = std::move(*Aberto);
        }
        Modelo = Problemas.Tentar([&] { return CarregarModeloDaImpressao(Opcoes.Modelo, Opcoes.Formato); });
        if (auto Carregado = Problemas.Tentar(
                [&] { return std::make_unique<TModulo>(Opcoes.Plugin.value_or(ModuloPadrao())); })) {
            Modulo = std::move(*Carregado);
        }
        if (Banco) {
            Principal = VerificarBanco(*Banco, Opcoes.Consulta, Modelo ? &*Modelo : nullptr, Parametros, Problemas);
        }
        if (!Problemas.Vazia()) {
            return Recusar(Problemas.Mensagem());
        }
        Dados = Banco->AbrirConsulta(Opcoes.Consulta, ParametrosParaConsulta(Parametros).get());
        Dados->RecordCount();  // counted now, so that a query whose count fails is refused before anything is written
        if (Opcoes.Saida) {
            Arquivo.open(*Opcoes.Saida, std::ios::out | std::ios::trunc | std::ios::binary);
            if (!Arquivo) {
                // The file itself is created; what can be missing is its folder.
                const std::string Motivo = errno == ENOENT ? "a pasta não existe" : DescricaoErro(errno);
                return Recusar("Não foi possível escrever em '" + *Opcoes.Saida + "': " + Motivo + ".");
            }
        }
    } catch (const Exception& Falha) {
        return Recusar(Falha.Message());
    }
    std::ostream& Saida = Opcoes.Saida ? static_cast<std::ostream&>(Arquivo) : std::cout;
    const std::string Destino = Opcoes.Saida ? "em '" + *Opcoes.Saida + "'" : "na saída padrão";
    const bool SaidaNoTerminal = !Opcoes.Saida && isatty(STDOUT_FILENO) != 0;
    const std::unique_ptr<TEscritor> Escritor = CriarEscritor(Opcoes.Formato, *Modelo, Saida, Destino, SaidaNoTerminal);
    if (!Escritor) {
        return Recusar("Formato desconhecido '" + Opcoes.Formato + "'.");
    }

    // The bar shares the terminal with nothing: receipts scrolling on it are progress enough.
    std::optional<TBarraProgresso> Barra;
    if (isatty(STDERR_FILENO) != 0 && !SaidaNoTerminal) {
        Barra.emplace(std::cerr);
    }

    TFuncoesSQLite Funcoes(*Banco);
    const TInstalacaoFuncoes Instalacao(Funcoes);
    const TInterrupcao Interrupcao;
    TResumoImpressao Resumo;
    const bool SemLinhas = Dados->IsEmpty();
    TRelatorioHost Relatorio(std::move(Dados), Parametros,
                             {*Escritor, Resumo, Barra ? &*Barra : nullptr, &TInterrupcao::Pedida});

    std::optional<std::string> Falha;
    try {
        for (const std::string& Aviso : AvisosParametrosSemUso(Opcoes.Parametros, Opcoes.Consulta, *Principal, *Modelo)) {
            Resumo.Mensagem(tmAviso, Aviso, std::nullopt);
            Escritor->Mensagem(tmAviso, Aviso);
        }
        Modulo->Imprimir(&Relatorio);
    } catch (const Exception& Erro) {
        Falha = Erro.Message();
    } catch (const std::exception& Erro) {
        Falha = Erro.what();
    }
    if (Barra) {
        Barra->Apagar();
    }

    // The writer's closing line is part of what the user reads back, so its own failure is reported the same way.
    // After a failed write it fails too, and the first failure is the one the user is told.
    if (!Falha && !Relatorio.Cancelado() && SemLinhas) {
        Resumo.DefinirSemRecibos(TextoSemRecibos(Opcoes.Consulta, ValoresDaConsulta(*Principal, Parametros)));
    }
    try {
        if (Falha) {
            Escritor->Falhou(*Falha, Resumo);
        } else if (Relatorio.Cancelado()) {
            Escritor->Cancelado(Resumo);
        } else {
            Escritor->Concluido(Resumo);
        }
        Descarregar(Saida, Destino);
    } catch (const std::exception& Erro) {
        Falha = Falha.value_or(Erro.what());
    }
    // The run's messages, grouped, once the bar is gone: a warning repeated for every contract is one line.
    for (const std::string& Linha : Resumo.LinhasMensagens()) {
        std::cerr << Linha << '\n';
    }
    if (Resumo.SemRecibos()) {
        std::cerr << "nrwhost: " << EscaparControles(*Resumo.SemRecibos()) << '\n';
    }
    if (Falha) {
        std::cerr << "erro: " << EscaparControles(*Falha) << '\n';
        return SaidaFalhou;
    }
    if (Relatorio.Cancelado()) {
        std::cerr << "nrwhost: interrompido com Ctrl-C; os recibos já escritos foram mantidos.\n";
        return SaidaInterrompido;
    }
    return SaidaConcluido;
}

}  // namespace

int main(int argc, char** argv)
{
    TOpcoes Opcoes;
    try {
        Opcoes = LerLinhaComando(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const TErroUso& Erro) {
        std::cerr << "nrwhost: " << Erro.Message() << "\nUse 'nrwhost --help' para ver as opções.\n";
        return SaidaUsoInvalido;
    }
    try {
        if (Opcoes.Ajuda) {
            std::cout << TextoAjuda();
            Descarregar(std::cout, "na saída padrão");
            return SaidaConcluido;
        }
        if (Opcoes.Versao) {
            return MostrarVersao(Opcoes);
        }
        return Executar(Opcoes);
    } catch (const Exception& Erro) {
        return Recusar(Erro.Message());
    }
}
