#!/usr/bin/python3
"""Checks, with readers that are not nrwhost's (poppler's pdfinfo and pdffonts, pikepdf), each point of PDF/A-2b
that the receipts promise, and breaks one of them on purpose so that the tests can see the check fail.

  verificar_pdfa.py verificar ARQ.pdf            one line "PONTO: motivo" per point that fails; exit 1 if any
  verificar_pdfa.py quebrar PONTO ENTRADA SAIDA  ENTRADA with that point broken, written as SAIDA
"""
import re
import subprocess
import sys

import pikepdf
from pikepdf import Dictionary, Name, String

PONTOS = ["versao", "metadados", "intencao", "fontes", "identificador", "cifra", "javascript"]
ACOES_PROIBIDAS = {"/JavaScript", "/Launch", "/ImportData", "/ResetForm", "/SubmitForm", "/GoToR", "/Movie",
                   "/Sound", "/Hide", "/Rendition", "/GoTo3DView", "/SetOCGState", "/Trans"}


def executar(*comando):
    return subprocess.run(comando, check=True, capture_output=True, text=True).stdout


def xmp_valor(xmp, marca):
    achado = re.search(r"<%s>(?:<rdf:(?:Alt|Seq)>\s*<rdf:li[^>]*>)?(.*?)<" % re.escape(marca), xmp, re.S)
    return achado.group(1) if achado else None


def digitos(texto):
    return re.sub(r"[^0-9]", "", str(texto))[:14]


def acoes_em(objeto, profundidade=0):
    """The forbidden actions in an object and what it holds directly (what it refers to is visited on its own)."""
    if not isinstance(objeto, pikepdf.Object) or (profundidade > 0 and objeto.is_indirect):
        return set()
    achadas = set()
    if isinstance(objeto, (Dictionary, pikepdf.Stream)):
        tipo = objeto.get("/S")
        if (tipo is not None and str(tipo) in ACOES_PROIBIDAS) or "/JS" in objeto:
            achadas.add(str(tipo))
        for chave in (objeto.keys() if isinstance(objeto, Dictionary) else objeto.stream_dict.keys()):
            achadas |= acoes_em(objeto[chave], profundidade + 1)
    elif isinstance(objeto, pikepdf.Array):
        for item in objeto:
            achadas |= acoes_em(item, profundidade + 1)
    return achadas


def verificar(arquivo):
    problemas = []
    try:
        pdf = pikepdf.open(arquivo)
    except pikepdf.PasswordError:
        return ["cifra: o arquivo pede senha"]
    if pdf.is_encrypted or "/Encrypt" in pdf.trailer:
        problemas.append("cifra: o arquivo é cifrado")
    if pdf.pdf_version > "1.7":
        problemas.append("versao: %s, acima de 1.7" % pdf.pdf_version)

    # The XMP packet as poppler reads it, against the document information.
    xmp = executar("pdfinfo", "-meta", arquivo)
    info = pdf.trailer.get("/Info", Dictionary())
    meta = pdf.Root.get("/Metadata")
    if meta is None or not xmp.strip():
        problemas.append("metadados: sem XMP")
    else:
        if "/Filter" in meta:
            problemas.append("metadados: o XMP está comprimido")
        if xmp_valor(xmp, "pdfaid:part") != "2" or xmp_valor(xmp, "pdfaid:conformance") != "B":
            problemas.append("metadados: o XMP não declara PDF/A-2b")
        pares = [("/Title", "dc:title"), ("/Author", "dc:creator"), ("/Creator", "xmp:CreatorTool"),
                 ("/Producer", "pdf:Producer")]
        for chave, marca in pares:
            if str(info.get(chave, "")) != (xmp_valor(xmp, marca) or "").replace("&amp;", "&").replace("&lt;", "<"):
                problemas.append("metadados: %s difere de %s" % (chave, marca))
        for chave, marca in [("/CreationDate", "xmp:CreateDate"), ("/ModDate", "xmp:ModifyDate")]:
            if digitos(info.get(chave, "")) != digitos(xmp_valor(xmp, marca) or ""):
                problemas.append("metadados: %s difere de %s" % (chave, marca))

    intencoes = [i for i in pdf.Root.get("/OutputIntents", []) if i.get("/S") == Name.GTS_PDFA1]
    if not intencoes:
        problemas.append("intencao: sem intenção de saída GTS_PDFA1")
    else:
        perfil = intencoes[0].get("/DestOutputProfile")
        dados = perfil.read_bytes() if perfil is not None else b""
        if perfil is None or perfil.get("/N") != 3 or dados[36:40] != b"acsp" or dados[16:20] != b"RGB ":
            problemas.append("intencao: o perfil embutido não é um perfil ICC RGB")

    fontes = [linha.split() for linha in executar("pdffonts", arquivo).splitlines()[2:]]
    if not fontes:
        problemas.append("fontes: nenhuma fonte")
    for colunas in fontes:
        # name type... emb sub uni object ID: emb is the fifth from the end.
        if colunas[-5] != "yes":
            problemas.append("fontes: %s não está embutida" % colunas[0])

    ident = pdf.trailer.get("/ID")
    if ident is None or len(ident) != 2:
        problemas.append("identificador: sem /ID no trailer")

    nomes = pdf.Root.get("/Names", Dictionary())
    if "/JavaScript" in nomes or "/EmbeddedFiles" in nomes:
        problemas.append("javascript: o catálogo tem JavaScript ou arquivos anexos")
    acoes = set()
    for objeto in [pdf.trailer] + list(pdf.objects):
        acoes |= acoes_em(objeto)
    for acao in sorted(acoes):
        problemas.append("javascript: ação proibida %s" % acao)
    return problemas


def quebrar(ponto, entrada, saida):
    pdf = pikepdf.open(entrada)
    opcoes = {"object_stream_mode": pikepdf.ObjectStreamMode.disable}
    if ponto == "versao":
        opcoes["force_version"] = "2.0"
    elif ponto == "metadados":
        meta = pdf.Root.Metadata
        meta.write(meta.read_bytes().replace(b"<rdf:li xml:lang=\"x-default\">", b"<rdf:li xml:lang=\"x-default\">X"))
    elif ponto == "intencao":
        del pdf.Root["/OutputIntents"]
    elif ponto == "fontes":
        for objeto in pdf.objects:
            if isinstance(objeto, Dictionary) and objeto.get("/Type") == Name.FontDescriptor:
                del objeto["/FontFile2"]
                break
    elif ponto == "cifra":
        opcoes["encryption"] = pikepdf.Encryption(owner="dono", user="", R=4)
    elif ponto == "javascript":
        pdf.Root.OpenAction = Dictionary(S=Name.JavaScript, JS=String("app.alert(1)"))
    elif ponto != "identificador":
        sys.exit("ponto desconhecido: " + ponto)
    pdf.save(saida, **opcoes)
    if ponto == "identificador":
        # qpdf always writes an /ID; the trailer's key renamed in place keeps every offset.
        with open(saida, "rb") as arquivo:
            dados = arquivo.read()
        fim = dados.rindex(b"/ID [")
        with open(saida, "wb") as arquivo:
            arquivo.write(dados[:fim] + b"/XD [" + dados[fim + 5:])


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "verificar":
        achados = verificar(sys.argv[2])
        for problema in achados:
            print(problema)
        sys.exit(1 if achados else 0)
    if len(sys.argv) == 5 and sys.argv[1] == "quebrar":
        quebrar(sys.argv[2], sys.argv[3], sys.argv[4])
        sys.exit(0)
    sys.exit(__doc__)
