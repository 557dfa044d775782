#!/usr/bin/env python3
"""Load of nrwhost servir on the loopback: the first preview of a selection, and clerks previewing at once.

Usage: bench-servir.py NRWHOST BANCO_100 BANCO_GRANDE [CLERKS [RODADAS]]. Starts `NRWHOST servir` on each
database, on a free port, and stops it at the end. On BANCO_100 it times the first preview of all its contracts
from the click to its first page: the POST of the preview and the fetch of the page the frame shows first, as the
page does, then the same in headless Chromium, from the click on the button to the frame's first sheet loaded. On
BANCO_GRANDE, CLERKS clients (20) each list the contracts and preview a selection of their own RODADAS times (5),
fetching every page; every answer is checked (its receipts, its sheets, the names of its contracts) and the
server's peak resident memory read from /proc.
"""
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import uuid


class Servidor:
    def __init__(self, nrwhost, banco):
        self.processo = subprocess.Popen([nrwhost, 'servir', '--banco', banco], stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL, text=True)
        linha = self.processo.stdout.readline()
        achado = re.search(r'(http://127\.0\.0\.1:\d+)/\?acesso=([0-9a-f]{64})', linha)
        if not achado:
            self.parar()
            sys.exit('nrwhost servir não mostrou o endereço: ' + repr(linha))
        self.base, self.token = achado.group(1), achado.group(2)

    def pedir(self, caminho, campos=None):
        cabecalhos = {'Cookie': 'nrw_acesso=' + self.token, 'Origin': self.base}
        corpo = None
        if campos is not None:
            fronteira = uuid.uuid4().hex
            partes = []
            for nome, valor in campos:
                partes.append('--%s\r\nContent-Disposition: form-data; name="%s"\r\n\r\n%s\r\n' % (fronteira, nome, valor))
            corpo = (''.join(partes) + '--%s--\r\n' % fronteira).encode()
            cabecalhos['Content-Type'] = 'multipart/form-data; boundary=' + fronteira
        pedido = urllib.request.Request(self.base + caminho, data=corpo, headers=cabecalhos)
        with urllib.request.urlopen(pedido, timeout=120) as resposta:
            return resposta.read()

    def memoria_maxima_mb(self):
        with open('/proc/%d/status' % self.processo.pid) as estado:
            return int(re.search(r'VmHWM:\s+(\d+) kB', estado.read()).group(1)) / 1024

    def parar(self):
        self.processo.send_signal(signal.SIGTERM)
        try:
            self.processo.wait(20)
        except subprocess.TimeoutExpired:
            self.processo.kill()


def previa(servidor, campos, todas=True):
    """The page's preview: the request, then the frame's first page (every page when todas). Gives the answer and
    the pages fetched, one after the other."""
    resposta = json.loads(servidor.pedir('/api/previa', campos))
    paginas = range(1, resposta['paginas'] + 1) if todas else [1]
    documento = ''.join(servidor.pedir('%s/%d' % (resposta['documento'], n)).decode() for n in paginas)
    return resposta, documento


def selecao(contratos):
    campos = [('consulta', 'ReciboRescisao'), ('selecao', 'escolhidos')]
    return campos + [('contrato', '%s|%s|%s' % (c['empresa'], c['contrato'], c['complementar'])) for c in contratos]


def conferir(resposta, documento, contratos):
    if resposta['recibos'] != len(contratos) or documento.count('<section class="folha"') != len(contratos):
        return 'recibos %s, folhas %d, esperados %d' % (resposta['recibos'], documento.count('<section class="folha"'),
                                                        len(contratos))
    for c in contratos:
        if c['nome'] and c['nome'].replace('&', '&amp;') not in documento:
            return 'falta ' + c['nome']
    return None


def no_navegador(servidor):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
    perfil = tempfile.mkdtemp(prefix='nrw-perfil-')
    opcoes = webdriver.ChromeOptions()
    opcoes.binary_location = os.environ.get('NRW_CHROMIUM') or shutil.which('chromium') or 'chromium'
    for argumento in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                      '--disable-background-networking', '--disable-component-update', '--disable-sync',
                      '--user-data-dir=' + perfil, '--window-size=1280,900']:
        opcoes.add_argument(argumento)
    if os.geteuid() == 0:
        opcoes.add_argument('--no-sandbox')
    driver = webdriver.Chrome(service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'), options=opcoes)
    try:
        driver.get(servidor.base + '/?acesso=' + servidor.token)
        WebDriverWait(driver, 20).until(lambda d: d.find_elements(By.CSS_SELECTOR, '#consulta option'))
        driver.find_element(By.ID, 'listar').click()
        WebDriverWait(driver, 60).until(lambda d: not d.find_element(By.ID, 'previa').get_property('disabled'))
        inicio = time.monotonic()
        driver.find_element(By.ID, 'previa').click()
        # The frame's document loaded: its first sheet is on the screen.
        WebDriverWait(driver, 60, poll_frequency=0.01).until(
            lambda d: d.find_element(By.ID, 'quadro').get_attribute('src').endswith('/1'))
        driver.switch_to.frame(driver.find_element(By.ID, 'quadro'))
        WebDriverWait(driver, 60, poll_frequency=0.01).until(
            lambda d: d.execute_script("return document.readyState") == 'complete' and
            d.find_elements(By.CSS_SELECTOR, 'section.folha'))
        segundos = time.monotonic() - inicio
        driver.switch_to.default_content()
        return segundos, driver.find_element(By.ID, 'de-paginas').text
    finally:
        driver.quit()
        shutil.rmtree(perfil, ignore_errors=True)


def main():
    nrwhost, banco_100, banco_grande = sys.argv[1:4]
    clerks = int(sys.argv[4]) if len(sys.argv) > 4 else 20
    rodadas = int(sys.argv[5]) if len(sys.argv) > 5 else 5

    servidor = Servidor(nrwhost, banco_100)
    try:
        inicio = time.monotonic()
        resposta, _ = previa(servidor, [('consulta', 'ReciboRescisao')], todas=False)
        primeira = time.monotonic() - inicio
        tempos = []
        for _ in range(4):
            inicio = time.monotonic()
            previa(servidor, [('consulta', 'ReciboRescisao')], todas=False)
            tempos.append(time.monotonic() - inicio)
        _, documento = previa(servidor, [('consulta', 'ReciboRescisao')])
        print('previa de %d recibos (%d páginas, %.1f MB de html): até a primeira página, a primeira vez %.3f s; '
              'as seguintes, mediana %.3f s' % (resposta['recibos'], resposta['paginas'], len(documento) / 1e6,
                                                primeira, statistics.median(tempos)))
        if resposta['recibos'] != 100 or documento.count('<section class="folha"') != 100:
            sys.exit('a previa de 100 contratos veio com %s recibos' % resposta['recibos'])
        if shutil.which('chromedriver'):
            segundos, paginas = no_navegador(servidor)
            print('no Chromium, do clique à primeira folha carregada (página 1 %s): %.3f s' % (paginas, segundos))
    finally:
        servidor.parar()

    servidor = Servidor(nrwhost, banco_grande)
    try:
        contratos = json.loads(servidor.pedir('/api/contratos', [('consulta', 'ReciboRescisao')]))['contratos']
        erros, tempos = [], []
        trava = threading.Lock()

        def clerk(numero):
            for rodada in range(rodadas):
                inicio = (numero * rodadas + rodada) * 7 % max(1, len(contratos) - 20)
                escolhidos = contratos[inicio:inicio + 10 + (numero + rodada) % 11]
                comeco = time.monotonic()
                try:
                    resposta, documento = previa(servidor, selecao(escolhidos))
                    erro = conferir(resposta, documento, escolhidos)
                except Exception as falha:  # a refused or broken answer is counted, not raised
                    erro = repr(falha)
                with trava:
                    tempos.append(time.monotonic() - comeco)
                    if erro:
                        erros.append('clerk %d, rodada %d: %s' % (numero, rodada, erro))

        comeco = time.monotonic()
        threads = [threading.Thread(target=clerk, args=(n,)) for n in range(clerks)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        total = time.monotonic() - comeco
        tempos.sort()
        print('%d clerks, %d previas de 10 a 20 recibos (de %d contratos): %.2f s ao todo; por previa mediana %.3f s, '
              '95%% %.3f s, maxima %.3f s; %d erradas; memoria maxima do servidor %.1f MB' % (
                  clerks, len(tempos), len(contratos), total, statistics.median(tempos),
                  tempos[int(len(tempos) * 0.95) - 1], tempos[-1], len(erros), servidor.memoria_maxima_mb()))
        for erro in erros[:10]:
            print('  ' + erro)
        if erros:
            sys.exit(1)
    finally:
        servidor.parar()


if __name__ == '__main__':
    main()
