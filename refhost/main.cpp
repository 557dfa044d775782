// nrwhost: prints termination receipts from a SQLite database or a PostgreSQL server through the report module, as a
// payroll host does.
// Everything that can be refused (options, database, stored query, template, module, output file) is checked before
// the first byte is written; from then on, whatever was written stays, and the output says how the run ended.
#include <csignal>
#include <iostream>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "refhost/Impressao.h"
#include "refhost/LinhaComando.h"
#include "refhost/Modulo.h"
#include "refhost/Preparacao.h"
#include "refhost/Relato.h"
#include "refhost/VerificacaoPrevia.h"
#include "refhost/arquivos/Caminhos.h"
#include "refhost/escrita/Escritor.h"
#include "refhost/paralelo/RepartidorParalelo.h"
#include "refhost/servir/Servir.h"

namespace {

int MostrarVersao(const TOpcoes& Opcoes)
{
    const TModulo Modulo(Opcoes.Plugin.value_or(ModuloPadrao()));
    const TnrwBaseDllClass* Classe = Modulo.ClassDll();
    if (Classe == nullptr) {
        return Recusar(std::cerr, "Módulo '" + Modulo.Caminho() + "': ClassDll não devolveu classe.");
    }
    std::cout << Classe->Versao() << '\n';
    Descarregar(std::cout, "na saída padrão");
    return SaidaConcluido;
}

// Prepared, printed, reported: a refusal is told before anything is written, a run's end once it is over.
int Executar(const TLinhaComando& Comando)
{
    std::variant<TImpressaoPreparada, TRecusa> Preparada = PrepararImpressao(Comando);
    if (const TRecusa* Recusa = std::get_if<TRecusa>(&Preparada)) {
        return Recusar(std::cerr, Recusa->Mensagem, Recusa->ComUso);
    }
    TImpressaoPreparada& Pedido = std::get<TImpressaoPreparada>(Preparada);
    if (Comando.Opcoes.Paralelo > 1) {
        TRepartidorParalelo Repartidor(Comando.Opcoes.Paralelo);
        return RelatarDesfecho(std::cerr, ImprimirPreparada(Pedido, &Repartidor));
    }
    return RelatarDesfecho(std::cerr, ImprimirPreparada(Pedido));
}

}  // namespace

int main(int argc, char** argv)
{
    // A file at its size limit then fails the write with EFBIG, reported as any failed write, instead of the
    // signal ending the run without a word.
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
    if (argc > 1 && std::string(argv[1]) == "servir") {
        try {
            return Servir(std::vector<std::string>(argv + 2, argv + argc));
        } catch (const std::exception& Erro) {
            return Recusar(std::cerr, Erro.what());
        }
    }
    try {
        const TLinhaComando Comando = LerLinhaComando(std::vector<std::string>(argv + 1, argv + argc));
        const TOpcoes& Opcoes = Comando.Opcoes;
        // Neither answer depends on the files the options name: the command line's problems are all there is to tell.
        if (!Comando.Problemas.empty() && (Opcoes.Ajuda || Opcoes.Versao)) {
            return Recusar(std::cerr, ProblemasDaLinha(Comando).Mensagem(), true);
        }
        if (Opcoes.Ajuda) {
            std::cout << TextoAjuda();
            Descarregar(std::cout, "na saída padrão");
            return SaidaConcluido;
        }
        if (Opcoes.Versao) {
            return MostrarVersao(Opcoes);
        }
        return Executar(Comando);
    } catch (const Exception& Erro) {
        return Recusar(std::cerr, Erro.Message());
    } catch (const std::bad_alloc&) {
        return Recusar(std::cerr, std::string(MemoriaInsuficiente) + ".");
    } catch (const std::exception& Erro) {
        return Recusar(std::cerr, Erro.what());
    }
}
