'use strict';
// The clerk's page: lists the stored queries, asks for the chosen one's parameters, lists the contracts it
// selects, shows the preview and the warnings, downloads the PDF and the per-contract files, and says whether
// they are signed. Every text from the server goes in as text, never as markup.

const elemento = (id) => document.getElementById(id);
let consultas = [];
let contratosListados = [];
// The preview on the screen: where its sheets are, how many, which one shows.
let previaAtual = null;

function situacao(texto) {
  elemento('situacao').textContent = texto;
}

// The parameters of the payroll's usual queries by the names a clerk knows; any other by its own name, split into
// words.
const rotulosConhecidos = {
  CodigoEmpresa: 'Código da empresa',
  CodigoFuncContr: 'Código do contrato',
  DataInicial: 'Data inicial',
  DataFinal: 'Data final',
};

function rotuloParametro(nome) {
  const semPrefixo = nome.replace(/^p(?=[A-Z])/, '');
  return rotulosConhecidos[semPrefixo] || semPrefixo.replace(/([a-z])([A-Z])/g, '$1 $2');
}

function mostrarParametros() {
  const consulta = consultas.find((c) => c.nome === elemento('consulta').value);
  const campos = elemento('campos-consulta');
  campos.replaceChildren();
  const parametros = consulta ? consulta.parametros : [];
  elemento('parametros').hidden = parametros.length === 0;
  for (const parametro of parametros) {
    const div = document.createElement('div');
    div.className = 'campo';
    const rotulo = document.createElement('label');
    const entrada = document.createElement('input');
    entrada.id = 'consulta-' + parametro.nome;
    entrada.dataset.param = parametro.nome;
    entrada.dataset.daConsulta = '1';
    entrada.name = parametro.nome;
    if (parametro.tipo === 'data') {
      entrada.type = 'date';
    } else if (parametro.tipo === 'inteiro') {
      entrada.type = 'number';
      entrada.step = '1';
      entrada.inputMode = 'numeric';
    }
    rotulo.htmlFor = entrada.id;
    rotulo.textContent = rotuloParametro(parametro.nome) + ' (' + parametro.nome + ')';
    div.append(rotulo, entrada);
    campos.append(div);
  }
}

// The form as the server reads it: the query, every parameter given as NOME=VALOR, and the selection.
function dadosDoPedido(comSelecao) {
  const dados = new FormData();
  dados.append('consulta', elemento('consulta').value);
  for (const entrada of document.querySelectorAll('[data-param]')) {
    let valor = entrada.type === 'checkbox' ? (entrada.checked ? '1' : '') : entrada.value.trim();
    if (entrada.id === 'pCopias' && valor === '1') {
      valor = '';  // the default: given or not, the same run
    }
    if (valor !== '') {
      dados.append('param', entrada.dataset.param + '=' + valor);
    }
  }
  if (comSelecao) {
    const marcadas = [...document.querySelectorAll('#contratos tbody input:checked')];
    if (marcadas.length !== contratosListados.length) {
      dados.append('selecao', 'escolhidos');
      for (const marca of marcadas) {
        dados.append('contrato', marca.value);
      }
    }
  }
  return dados;
}

async function pedir(caminho, dados) {
  const resposta = await fetch(caminho, { method: 'POST', body: dados, credentials: 'same-origin' });
  const tipo = resposta.headers.get('Content-Type') || '';
  if (tipo.startsWith('application/json')) {
    return { resposta, json: await resposta.json() };
  }
  return { resposta, json: null };
}

function mostrarProblemas(json) {
  const quadro = elemento('problemas');
  if (json && json.recusa) {
    elemento('texto-problemas').textContent = json.recusa;
    quadro.hidden = false;
    return true;
  }
  if (json && json.erro) {
    elemento('texto-problemas').textContent = json.erro;
    quadro.hidden = false;
    return true;
  }
  quadro.hidden = true;
  return false;
}

function mostrarAvisos(linhas) {
  const lista = elemento('avisos');
  lista.replaceChildren();
  for (const linha of linhas) {
    const item = document.createElement('li');
    item.textContent = linha;
    lista.append(item);
  }
  elemento('quadro-avisos').hidden = linhas.length === 0;
}

function atualizarBotoes() {
  const algum = document.querySelector('#contratos tbody input:checked') !== null;
  elemento('previa').disabled = !algum;
  elemento('pdf').disabled = !algum;
  elemento('por-contrato').disabled = !algum;
  const marcas = document.querySelectorAll('#contratos tbody input');
  const marcadas = document.querySelectorAll('#contratos tbody input:checked');
  elemento('todos').checked = marcas.length > 0 && marcadas.length === marcas.length;
  elemento('todos').indeterminate = marcadas.length > 0 && marcadas.length < marcas.length;
}

function limparContratos(texto) {
  contratosListados = [];
  elemento('contratos').tBodies[0].replaceChildren();
  elemento('quadro-contratos').hidden = true;
  elemento('sem-contratos').hidden = false;
  elemento('sem-contratos').textContent = texto;
  atualizarBotoes();
}

function mostrarContratos(json) {
  contratosListados = json.contratos;
  const corpo = elemento('contratos').tBodies[0];
  corpo.replaceChildren();
  for (const c of json.contratos) {
    const linha = corpo.insertRow();
    const marca = document.createElement('input');
    marca.type = 'checkbox';
    marca.checked = true;
    marca.value = c.empresa + '|' + c.contrato + '|' + c.complementar;
    marca.setAttribute('aria-label', 'Escolher o contrato ' + c.contrato + ' da empresa ' + c.empresa +
      (c.complementar ? ' (complementar ' + c.complementar + ')' : '') + ', ' + c.nome);
    marca.addEventListener('change', atualizarBotoes);
    linha.insertCell().append(marca);
    linha.insertCell().textContent = c.empresa;
    linha.insertCell().textContent = c.contrato + (c.complementar ? ' (compl. ' + c.complementar + ')' : '');
    const nome = linha.insertCell();
    nome.className = 'nome';
    nome.textContent = c.nome;
    linha.insertCell().textContent = c.dataRescisao;
    const liquido = linha.insertCell();
    liquido.className = 'valor';
    liquido.textContent = c.liquido;
  }
  const vazio = json.contratos.length === 0;
  elemento('quadro-contratos').hidden = vazio;
  elemento('sem-contratos').hidden = !vazio;
  elemento('sem-contratos').textContent = json.semRecibos || '';
  elemento('resumo-contratos').textContent = json.contratos.length + ' contrato(s)' +
    (json.omitidos ? '; mais ' + json.omitidos + ' não listados: restrinja a consulta' : '');
  atualizarBotoes();
}

async function listar(evento) {
  evento.preventDefault();
  situacao('Listando os contratos…');
  mostrarAvisos([]);
  try {
    const { json } = await pedir('/api/contratos', dadosDoPedido(false));
    if (mostrarProblemas(json)) {
      limparContratos('Nenhum contrato listado.');
      situacao('A consulta foi recusada; veja o motivo.');
      return;
    }
    mostrarContratos(json);
    situacao(json.contratos.length + ' contrato(s) selecionado(s) pela consulta.');
  } catch (erro) {
    situacao('O servidor não respondeu: ' + erro.message);
  }
}

async function previa() {
  situacao('Preparando a pré-visualização…');
  try {
    const { json } = await pedir('/api/previa', dadosDoPedido(true));
    if (mostrarProblemas(json)) {
      situacao('A impressão foi recusada; veja o motivo.');
      return;
    }
    mostrarAvisos(json.mensagens.concat(json.falha ? ['erro: ' + json.falha] : []));
    previaAtual = { documento: json.documento, paginas: json.paginas };
    mostrarPagina(1);
    elemento('resumo-previa').textContent = json.recibos + ' recibo(s), ' + json.copias + ' via(s)' +
      (json.semRecibos ? '. ' + json.semRecibos : '');
    situacao('Pré-visualização pronta: ' + json.recibos + ' recibo(s).');
  } catch (erro) {
    situacao('O servidor não respondeu: ' + erro.message);
  }
}

// One sheet at a time: the first is on the screen at once, however many the selection has.
function mostrarPagina(numero) {
  if (!previaAtual) {
    return;
  }
  const pagina = Math.min(Math.max(1, Math.trunc(numero) || 1), previaAtual.paginas);
  previaAtual.pagina = pagina;
  const quadro = elemento('quadro');
  quadro.src = previaAtual.documento + '/' + pagina;
  quadro.hidden = false;
  elemento('paginacao').hidden = false;
  elemento('pagina').value = String(pagina);
  elemento('pagina').max = String(previaAtual.paginas);
  elemento('de-paginas').textContent = 'de ' + previaAtual.paginas;
  elemento('anterior').disabled = pagina <= 1;
  elemento('seguinte').disabled = pagina >= previaAtual.paginas;
}

// A file the server makes from the selection, saved by the browser under the name the server gives it; textos
// says what the clerk reads meanwhile, on a refusal and once it is saved.
async function baixar(caminho, textos, nomePadrao) {
  situacao(textos.preparando);
  try {
    const { resposta, json } = await pedir(caminho, dadosDoPedido(true));
    if (json) {
      mostrarProblemas(json.recusa || json.erro ? json : { erro: 'erro: ' + json.falha });
      situacao(textos.recusado);
      return;
    }
    mostrarProblemas(null);
    const nome = /filename="([^"]+)"/.exec(resposta.headers.get('Content-Disposition') || '');
    const endereco = URL.createObjectURL(await resposta.blob());
    const link = document.createElement('a');
    link.href = endereco;
    link.download = nome ? nome[1] : nomePadrao;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(endereco), 60000);
    situacao(textos.baixado + link.download + '.');
  } catch (erro) {
    situacao('O servidor não respondeu: ' + erro.message);
  }
}

// Whether what is downloaded carries the company's signature, said beside the buttons.
async function mostrarAssinatura() {
  const nota = elemento('nota-assinatura');
  try {
    const resposta = await fetch('/api/assinatura', { credentials: 'same-origin' });
    const json = await resposta.json();
    nota.textContent = json.assinante
      ? 'O PDF e os arquivos por contrato saem assinados por ' + json.assinante + '.'
      : 'O PDF e os arquivos por contrato saem sem assinatura: o servidor foi iniciado sem certificado ' +
        '(nrwhost servir --assinar).';
  } catch (erro) {
    nota.textContent = 'Não foi possível saber se os arquivos saem assinados: ' + erro.message;
  }
}

async function iniciar() {
  elemento('pedido').addEventListener('submit', listar);
  elemento('previa').addEventListener('click', previa);
  elemento('pdf').addEventListener('click', () => baixar('/api/pdf', {
    preparando: 'Preparando o PDF…', recusado: 'O PDF não foi feito; veja o motivo.', baixado: 'PDF baixado: ',
  }, 'recibos.pdf'));
  elemento('por-contrato').addEventListener('click', () => baixar('/api/por-contrato', {
    preparando: 'Preparando os arquivos por contrato…',
    recusado: 'Os arquivos por contrato não foram feitos; veja o motivo.',
    baixado: 'Arquivos por contrato baixados: ',
  }, 'recibos.zip'));
  mostrarAssinatura();
  elemento('todos').addEventListener('change', () => {
    for (const marca of document.querySelectorAll('#contratos tbody input')) {
      marca.checked = elemento('todos').checked;
    }
    atualizarBotoes();
  });
  // A list made with other parameters would print contracts the clerk no longer asked for.
  elemento('pedido').addEventListener('input', (evento) => {
    if (evento.target.id === 'consulta' || evento.target.dataset.daConsulta) {
      limparContratos('Os parâmetros mudaram: liste os contratos de novo.');
    }
  });
  elemento('consulta').addEventListener('change', mostrarParametros);
  elemento('anterior').addEventListener('click', () => mostrarPagina(previaAtual.pagina - 1));
  elemento('seguinte').addEventListener('click', () => mostrarPagina(previaAtual.pagina + 1));
  elemento('pagina').addEventListener('change', () => mostrarPagina(Number(elemento('pagina').value)));
  // Enter in the page number goes to that page; it does not list the contracts again.
  elemento('pagina').addEventListener('keydown', (evento) => {
    if (evento.key === 'Enter') {
      evento.preventDefault();
      mostrarPagina(Number(elemento('pagina').value));
    }
  });
  try {
    const resposta = await fetch('/api/consultas', { credentials: 'same-origin' });
    const json = await resposta.json();
    if (!resposta.ok) {
      mostrarProblemas(json);
      situacao('As consultas não puderam ser lidas.');
      return;
    }
    consultas = json.consultas;
    const escolha = elemento('consulta');
    for (const c of consultas) {
      escolha.append(new Option(c.nome, c.nome));
    }
    const padrao = consultas.find((c) => c.nome === 'ReciboRescisao');
    if (padrao) {
      escolha.value = padrao.nome;
    }
    mostrarParametros();
    situacao(consultas.length + ' consulta(s) disponível(is).');
  } catch (erro) {
    situacao('O servidor não respondeu: ' + erro.message);
  }
}

iniciar();
