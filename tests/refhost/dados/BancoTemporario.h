// Small SQLite databases for one test, built from SQL text in the test's temporary folder and removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "refhost/dados/BancoSQLite.h"
#include "tests/suporte/ArquivosDeTeste.h"
#include "tests/suporte/MensagemDe.h"

// A path in the temporary folder that nothing uses yet, named after the running test.
inline std::string CaminhoTemporario(const std::string& Sufixo)
{
    static int Contador = 0;
    const auto* Teste = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string Nome = std::string("dados_") + (Teste != nullptr ? Teste->name() : "teste") + "_" +
                       std::to_string(::getpid()) + "_" + std::to_string(++Contador) + Sufixo;
    for (char& C : Nome) {
        if (C == '/') {
            C = '_';
        }
    }
    return (std::filesystem::path(::testing::TempDir()) / Nome).string();
}

// Removes the file however the test ends.
class TArquivoTemporario {
public:
    explicit TArquivoTemporario(std::string Caminho) : FCaminho(std::move(Caminho)) {}
    ~TArquivoTemporario()
    {
        std::error_code Erro;
        std::filesystem::remove_all(FCaminho, Erro);
    }
    TArquivoTemporario(const TArquivoTemporario&) = delete;
    TArquivoTemporario& operator=(const TArquivoTemporario&) = delete;
    const std::string& Caminho() const { return FCaminho; }

private:
    std::string FCaminho;
};

// A database file made from the script, open for the test.
class TBancoTemporario {
public:
    explicit TBancoTemporario(const std::string& Script) : FArquivo(CaminhoTemporario(".db"))
    {
        TBancoSQLite::CriarDeScript(FArquivo.Caminho(), Script);
        FBanco = std::make_unique<TBancoSQLite>(FArquivo.Caminho());
    }
    TBancoSQLite& operator*() { return *FBanco; }
    TBancoSQLite* operator->() { return FBanco.get(); }
    const std::string& Caminho() const { return FArquivo.Caminho(); }
    // Closes the database before the test ends (the file stays until the object goes).
    void Fechar() { FBanco.reset(); }

private:
    TArquivoTemporario FArquivo;  // first: the file outlives the connection
    std::unique_ptr<TBancoSQLite> FBanco;
};
