#!/usr/bin/env python3
"""Checks that a print request split over several runs of nrwhost printed every contract exactly once.

Usage: conferir-recibos.py [--esperados LISTA] SAIDA...

SAIDA is what one run wrote: a folder of --saida-pasta (or its manifest, recibos.jsonl), whose lines name every
contract printed, or a jsonl trace of --saida, whose closing line only counts the receipts. Every run must have
ended normally (the manifest's last line "concluido", the trace's last event "concluido"), every file a manifest
lists must be in its folder with the SHA-256 it lists, and no contract may appear twice, in one manifest or across
them. LISTA names the contracts that should have been printed, one a line: company, contract and the
complementary mark separated by tabs (what `psql -At -F $'\\t'` writes for the three columns); then each of them
must be printed, and nothing else. Traces, which do not name their contracts, are held to the list's count.

Exit status: 0 everything printed once, 1 a problem found (each one a line on standard output, the summary last),
2 bad usage or a list that cannot be read.
"""
import argparse
import hashlib
import json
import os
import sys

MANIFESTO = 'recibos.jsonl'


def contagem(numero, singular, plural):
    return f'{numero} {singular if numero == 1 else plural}'


def nome_contrato(chave):
    empresa, contrato, complementar = chave
    texto = f'empresa {empresa}, contrato {contrato}'
    return texto + (f', complementar {complementar}' if complementar else '')


def ler_esperados(caminho):
    """The list of contracts, in its order; a line that is not three tab-separated fields is refused."""
    esperados = []
    with open(caminho, encoding='utf-8') as arquivo:
        for numero, linha in enumerate(arquivo, 1):
            linha = linha.rstrip('\n')
            if not linha:
                continue
            campos = linha.split('\t')
            if len(campos) != 3:
                raise ValueError(f"'{caminho}', linha {numero}: esperava empresa, contrato e complementar "
                                 f'separados por tabulação, e há {len(campos)} campos')
            esperados.append(tuple(campos))
    return esperados


def sha256(caminho):
    resumo = hashlib.sha256()
    with open(caminho, 'rb') as arquivo:
        for bloco in iter(lambda: arquivo.read(1 << 20), b''):
            resumo.update(bloco)
    return resumo.hexdigest()


def ler_linhas_json(caminho, problemas):
    """Every line of a JSON Lines file as an object; None, with the problem told, when one is not."""
    objetos = []
    with open(caminho, encoding='utf-8') as arquivo:
        for numero, linha in enumerate(arquivo, 1):
            try:
                objetos.append(json.loads(linha))
            except ValueError:
                problemas.append(f"'{caminho}', linha {numero}: não é JSON (o arquivo foi cortado?)")
                return None
    return objetos


def conferir_manifesto(caminho, impressos, problemas):
    """Adds each contract of the manifest to impressos and tells what is wrong with the run or its files."""
    linhas = ler_linhas_json(caminho, problemas)
    if linhas is None:
        return
    pasta = os.path.dirname(caminho)
    arquivos = [linha for linha in linhas if 'arquivo' in linha]
    fim = linhas[-1] if linhas and 'situacao' in linhas[-1] else None
    if fim is None:
        problemas.append(f"'{caminho}': acaba sem a linha da situação: a execução não terminou (foi morta?)")
    elif fim['situacao'] != 'concluido':
        problemas.append(f"'{caminho}': a execução terminou com '{fim['situacao']}': {fim.get('mensagem', '')}")
    elif fim.get('arquivos') != len(arquivos):
        problemas.append(f"'{caminho}': diz {fim.get('arquivos')} arquivos e lista {len(arquivos)}")
    for linha in arquivos:
        chave = (linha['empresa'], linha['contrato'], linha['complementar'])
        impressos.setdefault(chave, []).append(caminho)
        arquivo = os.path.join(pasta, linha['arquivo'])
        if not os.path.isfile(arquivo):
            problemas.append(f"'{arquivo}' ({nome_contrato(chave)}): está no manifesto e não na pasta")
        elif sha256(arquivo) != linha['sha256']:
            problemas.append(f"'{arquivo}' ({nome_contrato(chave)}): o SHA-256 não é o do manifesto")


def conferir_trace(caminho, problemas):
    """The receipts the trace's closing line counts; 0, with the problem told, when the run did not end normally."""
    linhas = ler_linhas_json(caminho, problemas)
    if linhas is None:
        return 0
    fim = linhas[-1] if linhas else {}
    if fim.get('evento') == 'concluido':
        return fim['recibos']
    if fim.get('evento') == 'erro':
        problemas.append(f"'{caminho}': a execução falhou: {fim.get('mensagem', '')}")
    elif fim.get('evento') == 'cancelado':
        problemas.append(f"'{caminho}': a execução foi interrompida")
    else:
        problemas.append(f"'{caminho}': acaba sem a linha de conclusão: a execução não terminou (foi morta?)")
    return 0


def main():
    analisador = argparse.ArgumentParser(
        prog='conferir-recibos', description='Confere que cada contrato saiu uma vez só nas saídas de nrwhost.')
    analisador.add_argument('--esperados', metavar='LISTA',
                            help='os contratos que deviam sair: empresa, contrato e complementar por tabulação')
    analisador.add_argument('saidas', nargs='+', metavar='SAIDA',
                            help='uma pasta de --saida-pasta, o seu recibos.jsonl ou um trace jsonl')
    argumentos = analisador.parse_args()

    try:
        esperados = ler_esperados(argumentos.esperados) if argumentos.esperados else None
    except (OSError, ValueError) as erro:
        print(f'conferir-recibos: a lista de contratos esperados não pôde ser lida: {erro}', file=sys.stderr)
        return 2

    problemas = []
    impressos = {}  # contract -> the manifests that list it, once per listing
    recibos_dos_traces = 0
    manifestos = traces = 0
    for saida in argumentos.saidas:
        caminho = os.path.join(saida, MANIFESTO) if os.path.isdir(saida) else saida
        try:
            with open(caminho, encoding='utf-8') as arquivo:
                primeira = arquivo.readline()
            # A manifest's lines are files and its closing; a trace's lines all start with their event.
            if primeira.startswith('{"evento"'):
                recibos_dos_traces += conferir_trace(caminho, problemas)
                traces += 1
            else:
                conferir_manifesto(caminho, impressos, problemas)
                manifestos += 1
        except (OSError, UnicodeDecodeError, KeyError, TypeError) as erro:
            problemas.append(f"'{caminho}': não pôde ser lido como manifesto nem como trace: {erro}")

    for chave, onde in impressos.items():
        if len(onde) > 1:
            problemas.append(f'{nome_contrato(chave)}: impresso {len(onde)} vezes ({", ".join(onde)})')
    if esperados is not None:
        if len(set(esperados)) != len(esperados):
            problemas.append(f"a lista '{argumentos.esperados}' repete contratos")
        if manifestos:
            lista = set(esperados)
            for chave in esperados:
                if chave not in impressos and not traces:
                    problemas.append(f'{nome_contrato(chave)}: não foi impresso')
            for chave in impressos:
                if chave not in lista:
                    problemas.append(f'{nome_contrato(chave)}: impresso, e não está na lista')
        if traces:
            total = recibos_dos_traces + sum(len(onde) for onde in impressos.values())
            if total != len(esperados):
                problemas.append(f'as saídas imprimiram {total} recibos, e a lista tem {len(esperados)} contratos')

    for problema in problemas:
        print(problema)
    impressos_total = recibos_dos_traces + sum(len(onde) for onde in impressos.values())
    resumo = (f"{contagem(impressos_total, 'recibo', 'recibos')} em {contagem(manifestos, 'manifesto', 'manifestos')}"
              f" e {contagem(traces, 'trace', 'traces')}")
    if esperados is not None:
        resumo += f", {contagem(len(esperados), 'contrato esperado', 'contratos esperados')}"
    if problemas:
        print(f"conferir-recibos: {contagem(len(problemas), 'problema', 'problemas')}; {resumo}")
        return 1
    print(f'conferir-recibos: cada contrato saiu uma vez; {resumo}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
