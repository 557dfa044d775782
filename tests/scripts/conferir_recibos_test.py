#!/usr/bin/env python3
"""scripts/conferir-recibos.py on what nrwhost really writes: the sample database printed whole and by company,
to folders and as traces, and copies of those outputs with the faults the checker is there to find.

Usage: conferir_recibos_test.py NRWHOST CONFERIR (the sample database is built in XDG_CACHE_HOME).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

NRWHOST = CONFERIR = None

# The sample's six receipts: company, contract, complementary mark.
AMOSTRA = [('1', '1501', ''), ('1', '1502', ''), ('1', '1503', ''), ('1', '1503', 'S'), ('7', '2001', ''),
           ('7', '2002', '')]


class ConferirRecibos(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pasta = tempfile.mkdtemp(prefix='nrw-conferir-')
        # Whole, and by company: the two runs of a request split in two.
        cls.imprimir('todos', [])
        cls.imprimir('empresa1', ['--consulta', 'ReciboRescisaoEmpresa', '--param', 'pCodigoEmpresa=1'])
        cls.imprimir('empresa7', ['--consulta', 'ReciboRescisaoEmpresa', '--param', 'pCodigoEmpresa=7'])
        cls.escrever('amostra.tsv', ''.join('\t'.join(c) + '\n' for c in AMOSTRA))
        cls.escrever('sem-2002.tsv', ''.join('\t'.join(c) + '\n' for c in AMOSTRA[:-1]))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.pasta)

    @classmethod
    def imprimir(cls, nome, opcoes):
        for saida in (['--saida-pasta', nome], ['--saida', nome + '.jsonl']):
            subprocess.run([NRWHOST, '--formato', 'jsonl', *opcoes, *saida], cwd=cls.pasta, check=True,
                           stderr=subprocess.DEVNULL)

    @classmethod
    def escrever(cls, nome, texto):
        with open(os.path.join(cls.pasta, nome), 'w', encoding='utf-8') as arquivo:
            arquivo.write(texto)

    def copia(self, pasta, mudar):
        """A copy of an output folder, changed by mudar(path of the copy)."""
        destino = tempfile.mkdtemp(dir=self.pasta)
        shutil.rmtree(destino)
        shutil.copytree(os.path.join(self.pasta, pasta), destino)
        mudar(destino)
        return destino

    def conferir(self, *argumentos):
        processo = subprocess.run([sys.executable, CONFERIR, *argumentos], cwd=self.pasta, capture_output=True,
                                  text=True)
        return processo.returncode, processo.stdout + processo.stderr

    def test_cada_caso(self):
        casos = [
            # (arguments, exit status, texts the answer must hold)
            (['--esperados', 'amostra.tsv', 'todos'], 0, ['cada contrato saiu uma vez; 6 recibos em 1 manifesto']),
            (['--esperados', 'amostra.tsv', 'empresa1', 'empresa7/recibos.jsonl'], 0,
             ['6 recibos em 2 manifestos e 0 traces, 6 contratos esperados']),
            (['empresa1', 'empresa7'], 0, ['cada contrato saiu uma vez']),
            (['--esperados', 'amostra.tsv', 'empresa1.jsonl', 'empresa7.jsonl'], 0,
             ['6 recibos em 0 manifestos e 2 traces']),
            # The same company printed by two hosts.
            (['--esperados', 'amostra.tsv', 'todos', 'empresa7'], 1,
             ['empresa 7, contrato 2001: impresso 2 vezes (todos/recibos.jsonl, empresa7/recibos.jsonl)',
              'empresa 7, contrato 2002: impresso 2 vezes', '2 problemas']),
            (['--esperados', 'amostra.tsv', 'empresa1'], 1,
             ['empresa 7, contrato 2001: não foi impresso', 'empresa 7, contrato 2002: não foi impresso']),
            (['--esperados', 'sem-2002.tsv', 'todos'], 1, ['empresa 7, contrato 2002: impresso, e não está na lista']),
            (['--esperados', 'amostra.tsv', 'empresa1.jsonl'], 1,
             ['as saídas imprimiram 4 recibos, e a lista tem 6 contratos']),
            (['--esperados', 'amostra.tsv', 'empresa1.jsonl', 'empresa7.jsonl', 'empresa7.jsonl'], 1,
             ['as saídas imprimiram 8 recibos, e a lista tem 6 contratos']),
            (['--esperados', 'nao-existe.tsv', 'todos'], 2, ['a lista de contratos esperados não pôde ser lida']),
            (['nao-existe'], 1, ["'nao-existe': não pôde ser lido"]),
        ]
        for argumentos, status, textos in casos:
            with self.subTest(argumentos=argumentos):
                obtido, resposta = self.conferir(*argumentos)
                self.assertEqual(obtido, status, resposta)
                for texto in textos:
                    self.assertIn(texto, resposta)

    def test_um_arquivo_mudado_ou_que_falta(self):
        def mudar(pasta):
            with open(os.path.join(pasta, '1_1502_Joao-Carlos-Pereira.jsonl'), 'ab') as arquivo:
                arquivo.write(b'\n')
            os.remove(os.path.join(pasta, '7_2001_Carlos-Eduardo-Lima.jsonl'))

        copia = self.copia('todos', mudar)
        status, resposta = self.conferir('--esperados', 'amostra.tsv', copia)
        self.assertEqual(status, 1, resposta)
        self.assertIn("1_1502_Joao-Carlos-Pereira.jsonl' (empresa 1, contrato 1502): o SHA-256 não é o do manifesto",
                      resposta)
        self.assertIn("7_2001_Carlos-Eduardo-Lima.jsonl' (empresa 7, contrato 2001): está no manifesto e não na pasta",
                      resposta)

    def test_uma_execucao_que_nao_concluiu(self):
        def trocar_fim(fim):
            def mudar(pasta):
                manifesto = os.path.join(pasta, 'recibos.jsonl')
                with open(manifesto, encoding='utf-8') as arquivo:
                    linhas = arquivo.readlines()[:-1]
                with open(manifesto, 'w', encoding='utf-8') as arquivo:
                    arquivo.writelines(linhas + fim)
            return mudar

        casos = [
            # A run killed outright has no closing line; a failed one says why.
            ([], 'acaba sem a linha da situação: a execução não terminou'),
            (['{"situacao":"falhou","mensagem":"a conexão com o servidor caiu","arquivos":2}\n'],
             "a execução terminou com 'falhou': a conexão com o servidor caiu"),
            (['{"situacao":"concluido","arquivos":3}\n'], 'diz 3 arquivos e lista 2'),
        ]
        for fim, texto in casos:
            with self.subTest(fim=fim):
                copia = self.copia('empresa7', trocar_fim(fim))
                status, resposta = self.conferir(copia)
                self.assertEqual(status, 1, resposta)
                self.assertIn(texto, resposta)

    def test_um_trace_que_nao_concluiu(self):
        with open(os.path.join(self.pasta, 'empresa7.jsonl'), encoding='utf-8') as arquivo:
            linhas = arquivo.readlines()
        casos = [
            (linhas[:-1], 'acaba sem a linha de conclusão'),
            (linhas[:-1] + ['{"evento":"erro","mensagem":"a consulta falhou"}\n'], 'a execução falhou: a consulta falhou'),
            (linhas[:-1] + ['{"evento":"cancelado"}\n'], 'a execução foi interrompida'),
            (linhas[:-1] + ['{"evento":"fim_pag'], 'linha %d: não é JSON' % len(linhas)),
        ]
        for numero, (conteudo, texto) in enumerate(casos):
            with self.subTest(texto=texto):
                nome = f'cortado{numero}.jsonl'
                self.escrever(nome, ''.join(conteudo))
                status, resposta = self.conferir('empresa1.jsonl', nome)
                self.assertEqual(status, 1, resposta)
                self.assertIn(texto, resposta)


if __name__ == '__main__':
    NRWHOST, CONFERIR = (os.path.abspath(caminho) for caminho in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1])
