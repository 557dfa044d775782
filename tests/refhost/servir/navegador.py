#!/usr/bin/env python3
"""The clerk's page in headless Chromium, driven through Selenium as a clerk uses it.

Usage: navegador.py NRWHOST PASTA. Starts `NRWHOST servir` on the sample database, chooses company 7, checks its
two receipts in the preview and the warning, downloads the PDF and reads it back with poppler, downloads the
per-contract files and reads the zip back with Python's zipfile, empties the parameter and checks the refusal as
nrwhost words it; then starts it again with a throwaway certificate (made with the openssl command) and checks
that both downloads come signed (poppler's pdfsig). PASTA receives the downloads and the screenshots at 1280 and
390 pixels wide. Chromium is found on PATH, or named by NRW_CHROMIUM.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as EC
from selenium.webdriver.support.ui import Select, WebDriverWait

AVISO = ('aviso: O Evento 150 não é demonstrado na rescisão. Para demonstrar o evento, configure o Campo Rescisão '
         'no cadastro de Eventos. (empresa 7, contrato 2001)')
RECUSA = ("nrwhost: A consulta 'ReciboRescisaoEmpresa' pede o parâmetro pCodigoEmpresa, que não tem valor: dê-o "
          "com --param pCodigoEmpresa=VALOR.")


def falhar(texto):
    print('FALHOU: ' + texto, file=sys.stderr)
    sys.exit(1)


SIGNATARIO = 'Metalúrgica Horizonte Ltda.'
SENHA = 's3gr3do-do-navegador'


def iniciar_servidor(nrwhost, opcoes=(), ambiente=None):
    processo = subprocess.Popen([nrwhost, 'servir', *opcoes], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True, env=ambiente)
    linha = processo.stdout.readline()
    endereco = re.search(r'(http://127\.0\.0\.1:\d+/\?acesso=[0-9a-f]{64})', linha)
    if not endereco:
        processo.kill()
        falhar('nrwhost servir não mostrou o endereço: ' + repr(linha))
    return processo, endereco.group(1)


def navegador(pasta, perfil):
    opcoes = webdriver.ChromeOptions()
    opcoes.binary_location = os.environ.get('NRW_CHROMIUM') or shutil.which('chromium') or 'chromium'
    for argumento in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                      '--disable-background-networking', '--disable-component-update', '--disable-sync',
                      '--user-data-dir=' + perfil, '--window-size=1280,900']:
        opcoes.add_argument(argumento)
    if os.geteuid() == 0:
        opcoes.add_argument('--no-sandbox')  # Chromium's sandbox refuses root; users run it with one
    opcoes.add_experimental_option('prefs', {'download.default_directory': pasta,
                                             'download.prompt_for_download': False})
    driver = webdriver.Chrome(service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'),
                              options=opcoes)
    driver.execute_cdp_cmd('Page.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': pasta})
    return driver


def esperar(driver, condicao, segundos=20):
    return WebDriverWait(driver, segundos).until(condicao)


def fotografar(driver, caminho, largura):
    driver.set_window_size(largura, 900)
    time.sleep(0.3)
    altura = driver.execute_script('return document.documentElement.scrollHeight')
    driver.set_window_size(largura, min(max(altura, 900), 2400))
    driver.execute_script('window.scrollTo(0, 0)')
    time.sleep(0.3)
    driver.save_screenshot(caminho)
    rolagem = driver.execute_script('return document.documentElement.scrollWidth > window.innerWidth')
    if rolagem:
        falhar('a página rola para o lado a %d pixels' % largura)


def parar_servidor(servidor):
    servidor.send_signal(signal.SIGTERM)
    try:
        servidor.wait(10)
    except subprocess.TimeoutExpired:
        servidor.kill()


def criar_certificado(pasta):
    """A throwaway CA and a signing certificate issued by it, in pasta/assinante.p12."""
    script = f"""set -e
        openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=AC do navegador" \
            -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign"
        openssl req -newkey rsa:2048 -nodes -keyout a.key -out a.csr -utf8 -subj "/CN={SIGNATARIO}"
        printf 'keyUsage=critical,digitalSignature\\n' > a.ext
        openssl x509 -req -in a.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out a.pem -days 1 -extfile a.ext
        openssl pkcs12 -export -inkey a.key -in a.pem -certfile ca.pem -out assinante.p12 -passout pass:{SENHA}
    """
    subprocess.run(['bash', '-c', script], cwd=pasta, check=True, capture_output=True)
    return os.path.join(pasta, 'assinante.p12')


def baixar(driver, botao, arquivo):
    driver.find_element(By.ID, botao).click()
    esperar(driver, lambda d: os.path.exists(arquivo) and os.path.getsize(arquivo) > 0, 30)
    return arquivo


def conferir_assinado(pdf, nome):
    saida = subprocess.run(['pdfsig', pdf], capture_output=True, text=True).stdout
    if 'Signature Validation: Signature is Valid.' not in saida or SIGNATARIO not in saida:
        falhar(nome + ' não está assinado: ' + saida)


# The zip of the per-contract files: whole, in one folder, the manifest first and one PDF per contract.
def conferir_zip(caminho, pasta):
    with zipfile.ZipFile(caminho) as arquivo:
        if arquivo.testzip() is not None:
            falhar('o zip tem um arquivo danificado: ' + arquivo.testzip())
        nomes = arquivo.namelist()
        esperados = ['recibos-ReciboRescisaoEmpresa/recibos.jsonl',
                     'recibos-ReciboRescisaoEmpresa/7_2001_Carlos-Eduardo-Lima.pdf',
                     'recibos-ReciboRescisaoEmpresa/7_2002_Beatriz-Santos-Oliveira.pdf']
        if nomes != esperados:
            falhar('o zip tem %r' % nomes)
        manifesto = arquivo.read(nomes[0]).decode('utf-8').splitlines()
        if manifesto[-1] != '{"situacao":"concluido","arquivos":2}':
            falhar('manifesto: %r' % manifesto)
        arquivo.extractall(pasta)
    return [os.path.join(pasta, nome) for nome in nomes[1:]]


def main():
    nrwhost, pasta = sys.argv[1], sys.argv[2]
    shutil.rmtree(pasta, ignore_errors=True)
    os.makedirs(pasta)
    servidor, endereco = iniciar_servidor(nrwhost)
    perfil = tempfile.mkdtemp(prefix='nrw-perfil-')
    chaves = tempfile.mkdtemp(prefix='nrw-certificado-')
    driver = None
    try:
        driver = navegador(pasta, perfil)
        driver.get(endereco)
        if 'acesso=' in driver.current_url:
            falhar('o código de acesso ficou no endereço: ' + driver.current_url)
        esperar(driver, lambda d: len(Select(d.find_element(By.ID, 'consulta')).options) == 4)
        Select(driver.find_element(By.ID, 'consulta')).select_by_value('ReciboRescisaoEmpresa')
        campo = esperar(driver, EC.presence_of_element_located((By.ID, 'consulta-pCodigoEmpresa')))
        if campo.get_attribute('type') != 'number':
            falhar('o código da empresa não pede um número')
        campo.send_keys('7')
        campo.submit()  # Enter in the field lists the contracts, as the keyboard would
        esperar(driver, lambda d: len(d.find_elements(By.CSS_SELECTOR, '#contratos tbody tr')) == 2)
        linhas = [l.text for l in driver.find_elements(By.CSS_SELECTOR, '#contratos tbody tr')]
        if 'Carlos Eduardo Lima' not in linhas[0] or '30.819,54' not in linhas[0] or '30/04/2024' not in linhas[0]:
            falhar('primeiro contrato: ' + linhas[0])
        if 'Beatriz Santos Oliveira' not in linhas[1]:
            falhar('segundo contrato: ' + linhas[1])

        driver.find_element(By.ID, 'previa').click()
        esperar(driver, EC.visibility_of_element_located((By.ID, 'avisos')))
        avisos = [a.text for a in driver.find_elements(By.CSS_SELECTOR, '#avisos li')]
        if avisos != [AVISO]:
            falhar('avisos: %r' % avisos)
        esperar(driver, lambda d: d.find_element(By.ID, 'quadro').get_attribute('src').find('/previa/') >= 0)
        if driver.find_element(By.ID, 'de-paginas').text != 'de 3':
            falhar('páginas: ' + driver.find_element(By.ID, 'de-paginas').text)
        for pagina, nome in [(1, 'Carlos Eduardo Lima'), (2, 'Beatriz Santos Oliveira'), (3, 'O Evento 150')]:
            if pagina > 1:
                driver.find_element(By.ID, 'seguinte').click()
            esperar(driver, lambda d: d.find_element(By.ID, 'quadro').get_attribute('src').endswith('/%d' % pagina))
            driver.switch_to.frame(driver.find_element(By.ID, 'quadro'))
            texto = esperar(driver, lambda d: d.find_element(By.TAG_NAME, 'body').text)
            folhas = len(driver.find_elements(By.CSS_SELECTOR, 'section.folha'))
            driver.switch_to.default_content()
            if nome not in texto or folhas != (1 if pagina < 3 else 0):
                falhar('pré-visualização, página %d: %d folhas' % (pagina, folhas))
        if driver.find_element(By.ID, 'seguinte').is_enabled():
            falhar('a última página ainda tem uma seguinte')
        driver.find_element(By.ID, 'anterior').click()
        driver.find_element(By.ID, 'anterior').click()
        fotografar(driver, os.path.join(pasta, 'servir-1280.png'), 1280)
        fotografar(driver, os.path.join(pasta, 'servir-390.png'), 390)
        driver.set_window_size(1280, 900)

        nota = driver.find_element(By.ID, 'nota-assinatura').text
        if 'sem assinatura' not in nota:
            falhar('sem certificado, a página diz: ' + nota)
        pdf = baixar(driver, 'pdf', os.path.join(pasta, 'recibos-ReciboRescisaoEmpresa.pdf'))
        info = subprocess.run(['pdfinfo', pdf], capture_output=True, text=True, check=True).stdout
        if not re.search(r'^Pages:\s+3$', info, re.M):
            falhar('pdfinfo: ' + info)
        texto_pdf = subprocess.run(['pdftotext', '-layout', pdf, '-'], capture_output=True, text=True,
                                   check=True).stdout
        for esperado in ['Carlos Eduardo Lima', 'Beatriz Santos Oliveira', 'O Evento 150']:
            if esperado not in texto_pdf:
                falhar('o PDF não tem ' + esperado)

        zip_ = baixar(driver, 'por-contrato', os.path.join(pasta, 'recibos-ReciboRescisaoEmpresa.zip'))
        for recibo in conferir_zip(zip_, os.path.join(pasta, 'zip')):
            texto_recibo = subprocess.run(['pdftotext', recibo, '-'], capture_output=True, text=True,
                                          check=True).stdout
            if os.path.basename(recibo).split('_')[2].split('-')[0] not in texto_recibo:
                falhar(recibo + ' não é o recibo do seu contrato')

        campo = driver.find_element(By.ID, 'consulta-pCodigoEmpresa')
        campo.clear()
        campo.submit()
        problema = esperar(driver, EC.visibility_of_element_located((By.ID, 'texto-problemas')))
        if problema.text != RECUSA:
            falhar('recusa: ' + problema.text)
        parar_servidor(servidor)

        # The same server with the company's certificate: both downloads come signed, and the page says by whom.
        assinados = os.path.join(pasta, 'assinados')
        os.makedirs(assinados)
        certificado = criar_certificado(chaves)
        servidor, endereco = iniciar_servidor(nrwhost, ['--assinar', certificado],
                                              dict(os.environ, NRW_SENHA_CERTIFICADO=SENHA))
        driver.execute_cdp_cmd('Page.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': assinados})
        driver.get(endereco)
        esperar(driver, lambda d: SIGNATARIO in d.find_element(By.ID, 'nota-assinatura').text)
        esperar(driver, lambda d: len(Select(d.find_element(By.ID, 'consulta')).options) == 4)
        Select(driver.find_element(By.ID, 'consulta')).select_by_value('ReciboRescisaoEmpresa')
        campo = esperar(driver, EC.presence_of_element_located((By.ID, 'consulta-pCodigoEmpresa')))
        campo.send_keys('7')
        campo.submit()
        esperar(driver, lambda d: len(d.find_elements(By.CSS_SELECTOR, '#contratos tbody tr')) == 2)
        conferir_assinado(baixar(driver, 'pdf', os.path.join(assinados, 'recibos-ReciboRescisaoEmpresa.pdf')),
                          'o PDF')
        zip_ = baixar(driver, 'por-contrato', os.path.join(assinados, 'recibos-ReciboRescisaoEmpresa.zip'))
        for recibo in conferir_zip(zip_, os.path.join(assinados, 'zip')):
            conferir_assinado(recibo, recibo)
        print('ok: 2 recibos, o aviso, o PDF de 3 páginas, o zip por contrato e a recusa; com certificado, os '
              'dois assinados; fotos em ' + pasta)
    finally:
        if driver:
            driver.quit()
        parar_servidor(servidor)
        shutil.rmtree(perfil, ignore_errors=True)
        shutil.rmtree(chaves, ignore_errors=True)


if __name__ == '__main__':
    main()
