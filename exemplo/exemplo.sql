-- The sample database of nrwhost: two companies and five terminated contracts (six receipts), kept the way a payroll
-- installation keeps them. nrwhost builds exemplo.db from this script the first time it runs without --banco, and
-- again whenever the script is newer than the database.
--
--   1/1501 Maria Aparecida Souza    dismissed with an indemnified notice of 45 days; a maternity leave from
--                                   January to May 2024 adds four twelfths to the five her employer pays of
--                                   her 13th salary (line 31 shows 9/12); the notice adds one more (line 32)
--   1/1502 João Carlos Pereira      resigned and worked his notice (no FGTS withdrawal: NÃO); two judicial
--                                   pensions of 20% and 10.5% print 30,5000 (a fixed-amount one and one not for
--                                   the receipt do not count) and take 30.5% of the pay after INSS
--   1/1503 Ana Lúcia Ferreira       end of a fixed-term contract, then a complementary termination (Complementar
--                                   'S') paying what a collective agreement added to her salary from January
--                                   on, with its share of her 13th salary and vacation: two receipts
--   7/2001 Carlos Eduardo Lima      the long one: thirteen years, an indemnified notice of 69 days that carries
--                                   the contract to 8 July, events in nearly every line, two in some
--                                   (commissions and a refund of commissions, two kinds of overtime whose hours
--                                   add up), a suspended pension of 0%, and an attendance bonus without a
--                                   receipt line, which the run warns about
--   7/2002 Beatriz Santos Oliveira  resigned after three months; family allowance for her son; no mother on
--                                   file, so field 20 stays blank
--
-- The amounts follow from the contracts as a payroll clerk checks them:
--   - the salary balance (line 30) pays the days of the termination month up to the termination date, at the
--     monthly salary over 30 a day;
--   - a notice the employer indemnifies (line 29) is 30 days plus 3 for each full year of service, at most 90,
--     at the termination remuneration (field 21) over 30 a day, and carries the contract on by its days;
--   - twelfths count the months with 15 days or more: of the 13th salary, the months of the termination's
--     year up to the termination date (line 31, with those of a maternity leave) and those the notice adds
--     (line 32); of proportional vacation (line 34), the months since the last anniversary of the admission,
--     up to the end of the notice;
--   - each twelfth of the 13th salary or of vacation is a twelfth of the termination remuneration (of what the
--     agreement added to it, in a complementary termination); overdue vacation (line 33) is a whole month of
--     it; the third of vacation (line 35) is a third of lines 33 and 34;
--   - INSS and IRRF follow the 2024 tables; the notice, vacation, refunds and the family allowance bear neither,
--     the 13th salary bears them apart.
-- The events 5020 to 5023 are the payroll's totals: 5021 and 5022 the gross (without and of the 13th salary),
-- 5023 the deductions, 5020 the net. The receipt shows them as TOTAL BRUTO, TOTAL DAS DEDUÇÕES and LÍQUIDO A
-- RECEBER; they add up the lines shown, and the attendance bonus too, which the warning says is not shown.
-- The lines 42 to 45 and 51 to 53 carry the texts of the parameters pDescricao42... (empty unless given):
-- in this installation 42 is "Repouso remunerado", 43 "Diferença salarial de acordo coletivo",
-- 44 "Prêmio por metas", 45 "Reembolso de despesas", 51 "Pensão alimentícia", 52 "Vale-transporte",
-- 53 "Faltas e atrasos".

-- The host's stored queries. Parameters are SQL named parameters, bound by name.
CREATE TABLE ConsultaSQL (
    Nome  TEXT PRIMARY KEY,
    Texto TEXT NOT NULL
);

CREATE TABLE Empresa (
    CodigoEmpresa INTEGER PRIMARY KEY,
    RazaoSocial   TEXT NOT NULL,
    CNPJ          TEXT NOT NULL,
    Endereco      TEXT NOT NULL,
    Bairro        TEXT NOT NULL,
    Municipio     TEXT NOT NULL,
    UF            TEXT NOT NULL,
    CEP           TEXT NOT NULL,
    CNAE          TEXT NOT NULL
);

-- An employment contract, with the employee's data as the receipt shows them.
CREATE TABLE Contrato (
    CodigoEmpresa   INTEGER NOT NULL REFERENCES Empresa,
    CodigoFuncContr INTEGER NOT NULL,
    Nome            TEXT NOT NULL,
    PIS             TEXT NOT NULL,
    CTPS            TEXT NOT NULL,
    CPF             TEXT NOT NULL,
    DataNascimento  TEXT NOT NULL,
    Endereco        TEXT NOT NULL,
    Bairro          TEXT NOT NULL,
    Municipio       TEXT NOT NULL,
    UF              TEXT NOT NULL,
    CEP             TEXT NOT NULL,
    DataAdmissao    TEXT NOT NULL,
    Categoria       TEXT NOT NULL,
    SalarioBase     REAL NOT NULL,
    PRIMARY KEY (CodigoEmpresa, CodigoFuncContr)
);

-- Dependants and relatives. Parentesco '01' is a child, '03' a parent; Sexo 1 male, 2 female.
CREATE TABLE Dependente (
    CodigoEmpresa    INTEGER NOT NULL,
    CodigoFuncContr  INTEGER NOT NULL,
    CodigoDependente INTEGER NOT NULL,
    Nome             TEXT NOT NULL,
    Parentesco       TEXT NOT NULL,
    Sexo             INTEGER NOT NULL,
    DataNascimento   TEXT,
    PRIMARY KEY (CodigoEmpresa, CodigoFuncContr, CodigoDependente)
);

-- A termination of a contract. Complementar is empty for the termination itself and 'S' for a complementary one,
-- which pays what a later agreement added and has a receipt of its own. CodigoSaque is the FGTS withdrawal code,
-- 0 when there is no withdrawal.
CREATE TABLE Rescisao (
    CodigoEmpresa         INTEGER NOT NULL,
    CodigoFuncContr       INTEGER NOT NULL,
    Complementar          TEXT NOT NULL DEFAULT '',
    DataRescisao          TEXT NOT NULL,
    DataAviso             TEXT,
    CausaAfastamento      TEXT NOT NULL,
    CodigoAfastamento     TEXT NOT NULL,
    CodigoSaque           INTEGER NOT NULL,
    DiasSaldoSalario      INTEGER,
    DiasTrab              INTEGER NOT NULL,
    AvosFeriasProp        INTEGER NOT NULL,
    RemuneracaoRescisoria REAL NOT NULL,
    PRIMARY KEY (CodigoEmpresa, CodigoFuncContr, Complementar)
);

-- The payroll events. TipoEvento: 1 earning, 2 deduction, 4 total or information. CampoRescisao is the line of
-- the termination form the event is summed into (29 to 53); 0 means none was configured.
CREATE TABLE Evento (
    CodigoEvento  INTEGER PRIMARY KEY,
    Descricao     TEXT NOT NULL,
    TipoEvento    INTEGER NOT NULL,
    CampoRescisao INTEGER NOT NULL,
    CodigoEstrut  TEXT NOT NULL
);

-- The events calculated for a termination, in the order of calculation. ReferEvento is the event's quantity:
-- days, twelfths, hours or a percentage.
CREATE TABLE EventoRescisao (
    CodigoEmpresa   INTEGER NOT NULL,
    CodigoFuncContr INTEGER NOT NULL,
    Complementar    TEXT NOT NULL DEFAULT '',
    Sequencia       INTEGER NOT NULL,
    CodigoEvento    INTEGER NOT NULL REFERENCES Evento,
    ValorEvento     REAL NOT NULL,
    ReferEvento     REAL,
    PRIMARY KEY (CodigoEmpresa, CodigoFuncContr, Complementar, Sequencia)
);

-- Judicial pensions. The receipt shows the sum of PercValor over the rows with TipoPgto 1 (a percentage of the
-- pay) and IMPRIMIRCAMPO27RESC '1'.
CREATE TABLE PensaoJud (
    CodigoEmpresa       INTEGER NOT NULL,
    CodigoFuncContr     INTEGER NOT NULL,
    Beneficiario        TEXT NOT NULL,
    TipoPgto            INTEGER NOT NULL,
    IMPRIMIRCAMPO27RESC TEXT NOT NULL,
    PercValor           REAL NOT NULL
);
-- The receipt reads a contract's pensions by company and contract.
CREATE INDEX PensaoJud_Contrato ON PensaoJud (CodigoEmpresa, CodigoFuncContr);

-- Maternity leaves; a NULL DataFim is a leave still running.
CREATE TABLE LicencaMaternidade (
    CodigoEmpresa   INTEGER NOT NULL,
    CodigoFuncContr INTEGER NOT NULL,
    DataInicio      TEXT NOT NULL,
    DataFim         TEXT
);
CREATE INDEX LicencaMaternidade_Contrato ON LicencaMaternidade (CodigoEmpresa, CodigoFuncContr);

INSERT INTO Empresa VALUES
    (1, 'Metalúrgica Horizonte Ltda.', '12.345.678/0001-95', 'Rua das Indústrias, 450', 'Distrito Industrial',
     'Contagem', 'MG', '32210-120', '2599-3/99'),
    (7, 'Comércio Bela Vista S.A.', '98.765.432/0001-98', 'Avenida Sete de Setembro, 1200, sala 3', 'Centro',
     'Curitiba', 'PR', '80060-070', '4711-3/02');

INSERT INTO Contrato VALUES
    (1, 1501, 'Maria Aparecida Souza', '120.54321.12-3', '0012345 00010-MG', '123.456.789-09', '1990-03-12',
     'Rua Itaúna, 88', 'Eldorado', 'Contagem', 'MG', '32315-040', '2019-08-01', '01', 2480.00),
    (1, 1502, 'João Carlos Pereira', '121.65432.23-4', '0023456 00020-MG', '234.567.890-92', '1985-11-02',
     'Avenida João César de Oliveira, 1500, apto 302', 'Beatriz', 'Contagem', 'MG', '32041-000', '2016-02-15',
     '01', 3300.00),
    (1, 1503, 'Ana Lúcia Ferreira', '122.76543.34-5', '0034567 00030-MG', '345.678.901-75', '1998-07-25',
     'Rua Padre Eustáquio, 2020', 'Padre Eustáquio', 'Belo Horizonte', 'MG', '30720-100', '2023-12-18', '01',
     2500.00),
    (7, 2001, 'Carlos Eduardo Lima', '123.87654.45-6', '0045678 00040-PR', '456.789.012-49', '1979-01-30',
     'Rua Mateus Leme, 3300', 'São Francisco', 'Curitiba', 'PR', '80530-010', '2010-09-13', '01', 3200.00),
    (7, 2002, 'Beatriz Santos Oliveira', '124.98765.56-7', '0056789 00050-PR', '567.890.123-30', '2002-09-14',
     'Rua XV de Novembro, 45, fundos', 'Centro', 'São José dos Pinhais', 'PR', '83005-000', '2023-11-06', '01',
     1800.00);

INSERT INTO Dependente VALUES
    (1, 1501, 1, 'Josefa Aparecida Souza', '03', 2, '1962-05-20'),
    (1, 1501, 2, 'Antônio Souza', '03', 1, '1960-01-08'),
    (1, 1501, 3, 'Lucas Souza', '01', 1, '2024-01-15'),
    (1, 1502, 1, 'Helena Pereira', '03', 2, '1958-09-30'),
    (7, 2001, 1, 'Rosa Maria Lima', '03', 2, '1955-12-11'),
    (7, 2001, 2, 'Pedro Lima', '01', 1, '2008-03-03'),
    (7, 2002, 1, 'Davi Oliveira', '01', 1, '2022-04-19');

INSERT INTO Rescisao VALUES
    (1, 1501, '',  '2024-09-20', '2024-09-20', 'Despedida sem justa causa, pelo empregador', 'SJ2', 1, 20, 20, 3,
     2480.00),
    (1, 1502, '',  '2024-06-14', '2024-05-15', 'Rescisão por iniciativa do empregado', 'PD0', 0, 14, 14, 4,
     3712.80),
    (1, 1503, '',  '2024-03-15', NULL, 'Extinção normal do contrato de trabalho por prazo determinado', 'FT1', 4,
     15, 15, 3, 2500.00),
    -- the complementary termination pays no days: its salary-balance days are not filled in
    (1, 1503, 'S', '2024-03-15', NULL, 'Extinção normal do contrato de trabalho por prazo determinado', 'FT1', 4,
     NULL, 0, 3, 2680.00),
    (7, 2001, '',  '2024-04-30', '2024-04-30', 'Despedida sem justa causa, pelo empregador', 'SJ2', 1, 30, 30, 10,
     4882.40),
    (7, 2002, '',  '2024-02-10', NULL, 'Rescisão por iniciativa do empregado', 'PD0', 0, 10, 10, 3, 1800.00);

INSERT INTO Evento VALUES
    (109, 'Aviso prévio indenizado', 1, 29, '05.16.01.01'),
    (101, 'Saldo de salário', 1, 30, '01.01.01.01'),
    (103, '13º salário proporcional', 1, 31, '05.12.01.01'),
    (105, 'Diferença de 13º salário de acordo coletivo', 1, 31, '05.12.07.01'),
    (115, '13º salário sobre licença-maternidade', 1, 31, '05.15.01.01'),
    (104, '13º salário indenizado (aviso prévio)', 1, 32, '05.13.01.01'),
    (136, 'Férias vencidas', 1, 33, '05.14.03.01'),
    (107, 'Férias proporcionais', 1, 34, '05.14.01.01'),
    (108, '1/3 constitucional de férias', 1, 35, '05.14.02.01'),
    (241, 'Salário-família', 1, 36, '01.11.01.01'),
    (137, 'Adicional noturno', 1, 37, '01.03.01.01'),
    (130, 'Comissões', 1, 38, '01.04.01.01'),
    (230, 'Estorno de comissões', 1, 38, '01.04.02.01'),
    (139, 'Gratificação', 1, 39, '01.05.01.01'),
    (140, 'Horas extras 50%', 1, 40, '01.06.01.01'),
    (141, 'Horas extras 100%', 1, 40, '01.06.02.01'),
    (132, 'Adicional de insalubridade', 1, 41, '01.12.01.01'),
    (133, 'Adicional de periculosidade', 1, 41, '01.12.02.01'),
    (138, 'Repouso remunerado', 1, 42, '01.03.02.01'),
    (142, 'Diferença salarial de acordo coletivo', 1, 43, '01.07.01.01'),
    (144, 'Prêmio por metas', 1, 44, '01.08.01.01'),
    (145, 'Reembolso de despesas', 1, 45, '01.09.01.01'),
    (150, 'Prêmio assiduidade', 1, 0, '01.10.01.01'),
    (5101, 'INSS', 2, 47, '02.01.01.01'),
    (5102, 'INSS sobre 13º salário', 2, 48, '02.01.02.01'),
    (160, 'Adiantamento salarial', 2, 49, '02.07.01.01'),
    (5103, 'IRRF', 2, 50, '02.02.01.01'),
    (149, 'Pensão alimentícia', 2, 51, '02.03.01.01'),
    (152, 'Vale-transporte', 2, 52, '02.05.01.01'),
    (153, 'Faltas e atrasos', 2, 53, '02.06.01.01'),
    (900, 'Base de cálculo do FGTS', 4, 0, '09.01.01.01'),
    (5020, 'Líquido da rescisão', 4, 0, '09.02.01.01'),
    (5021, 'Total de proventos', 4, 0, '09.02.02.01'),
    (5022, 'Total de proventos de 13º salário', 4, 0, '09.02.03.01'),
    (5023, 'Total de descontos', 4, 0, '09.02.04.01');

-- Each termination's events, in the order the payroll calculated them.
INSERT INTO EventoRescisao VALUES
    (1, 1501, '', 1, 101, 1653.33, 20),
    (1, 1501, '', 2, 109, 3720.00, 45),
    (1, 1501, '', 3, 103, 1033.33, 5),
    (1, 1501, '', 4, 115, 826.67, 4),
    (1, 1501, '', 5, 104, 206.67, 1),
    (1, 1501, '', 6, 107, 620.00, 3),
    (1, 1501, '', 7, 108, 206.67, NULL),
    (1, 1501, '', 8, 5101, 127.62, 9),
    (1, 1501, '', 9, 5102, 164.82, 9),
    (1, 1501, '', 10, 900, 7440.00, NULL),
    (1, 1501, '', 11, 5021, 6200.00, NULL),
    (1, 1501, '', 12, 5022, 2066.67, NULL),
    (1, 1501, '', 13, 5023, 292.44, NULL),
    (1, 1501, '', 14, 5020, 7974.23, NULL),

    (1, 1502, '', 1, 101, 1540.00, 14),
    (1, 1502, '', 2, 130, 412.80, NULL),
    (1, 1502, '', 3, 139, 300.00, NULL),
    (1, 1502, '', 4, 103, 1547.00, 5),
    (1, 1502, '', 5, 136, 3712.80, 30),
    (1, 1502, '', 6, 107, 1237.60, 4),
    (1, 1502, '', 7, 108, 1650.13, NULL),
    (1, 1502, '', 8, 5101, 181.57, 9),
    (1, 1502, '', 9, 5102, 118.05, 9),
    (1, 1502, '', 10, 149, 3080.72, 30.5),
    (1, 1502, '', 11, 900, 3799.80, NULL),
    (1, 1502, '', 12, 5021, 8853.33, NULL),
    (1, 1502, '', 13, 5022, 1547.00, NULL),
    (1, 1502, '', 14, 5023, 3380.34, NULL),
    (1, 1502, '', 15, 5020, 7019.99, NULL),

    (1, 1503, '', 1, 101, 1250.00, 15),
    (1, 1503, '', 2, 103, 625.00, 3),
    (1, 1503, '', 3, 107, 625.00, 3),
    (1, 1503, '', 4, 108, 208.33, NULL),
    (1, 1503, '', 5, 5101, 93.75, 7.5),
    (1, 1503, '', 6, 5102, 46.88, 7.5),
    (1, 1503, '', 7, 900, 1875.00, NULL),
    (1, 1503, '', 8, 5021, 2083.33, NULL),
    (1, 1503, '', 9, 5022, 625.00, NULL),
    (1, 1503, '', 10, 5023, 140.63, NULL),
    (1, 1503, '', 11, 5020, 2567.70, NULL),

    -- 180.00 a month more from January: January, February and the 15 days of March
    (1, 1503, 'S', 1, 142, 450.00, NULL),
    (1, 1503, 'S', 2, 105, 45.00, 3),
    (1, 1503, 'S', 3, 107, 45.00, 3),
    (1, 1503, 'S', 4, 108, 15.00, NULL),
    (1, 1503, 'S', 5, 5101, 39.95, 9),
    (1, 1503, 'S', 6, 5102, 3.37, 7.5),
    (1, 1503, 'S', 7, 900, 495.00, NULL),
    (1, 1503, 'S', 8, 5021, 510.00, NULL),
    (1, 1503, 'S', 9, 5022, 45.00, NULL),
    (1, 1503, 'S', 10, 5023, 43.32, NULL),
    (1, 1503, 'S', 11, 5020, 511.68, NULL),

    (7, 2001, '', 1, 101, 3200.00, 30),
    (7, 2001, '', 2, 130, 1520.75, NULL),
    (7, 2001, '', 3, 230, -120.75, NULL),
    (7, 2001, '', 4, 137, 148.36, 51),
    (7, 2001, '', 5, 139, 400.00, NULL),
    (7, 2001, '', 6, 140, 545.45, 25),
    (7, 2001, '', 7, 141, 290.91, 10),
    (7, 2001, '', 8, 132, 282.40, 20),
    (7, 2001, '', 9, 138, 366.88, 4),
    (7, 2001, '', 10, 109, 11229.52, 69),
    (7, 2001, '', 11, 103, 1627.47, 4),
    (7, 2001, '', 12, 104, 813.73, 2),
    (7, 2001, '', 13, 136, 4882.40, 30),
    (7, 2001, '', 14, 107, 4068.67, 10),
    (7, 2001, '', 15, 108, 2983.69, NULL),
    (7, 2001, '', 16, 144, 500.00, NULL),
    (7, 2001, '', 17, 145, 1234.56, NULL),
    (7, 2001, '', 18, 150, 150.00, NULL),
    (7, 2001, '', 19, 5101, 717.71, 14),
    (7, 2001, '', 20, 5102, 198.53, 9),
    (7, 2001, '', 21, 160, 1280.00, 40),
    (7, 2001, '', 22, 5103, 798.93, 27.5),
    (7, 2001, '', 23, 152, 96.00, NULL),
    (7, 2001, '', 24, 153, 213.33, 2),
    (7, 2001, '', 25, 900, 20091.39, NULL),
    (7, 2001, '', 26, 5021, 31682.84, NULL),
    (7, 2001, '', 27, 5022, 2441.20, NULL),
    (7, 2001, '', 28, 5023, 3304.50, NULL),
    (7, 2001, '', 29, 5020, 30819.54, NULL),

    (7, 2002, '', 1, 101, 600.00, 10),
    (7, 2002, '', 2, 241, 20.68, 10),
    (7, 2002, '', 3, 103, 150.00, 1),
    (7, 2002, '', 4, 107, 450.00, 3),
    (7, 2002, '', 5, 108, 150.00, NULL),
    (7, 2002, '', 6, 5101, 45.00, 7.5),
    (7, 2002, '', 7, 5102, 11.25, 7.5),
    (7, 2002, '', 8, 152, 36.00, NULL),
    (7, 2002, '', 9, 900, 750.00, NULL),
    (7, 2002, '', 10, 5021, 1220.68, NULL),
    (7, 2002, '', 11, 5022, 150.00, NULL),
    (7, 2002, '', 12, 5023, 92.25, NULL),
    (7, 2002, '', 13, 5020, 1278.43, NULL);

INSERT INTO PensaoJud VALUES
    (1, 1502, 'Helena Pereira', 1, '1', 20.0),
    (1, 1502, 'Mateus Pereira', 1, '1', 10.5),
    -- a fixed amount, and a pension kept off the receipt: neither counts
    (1, 1502, 'Sandra Pereira', 2, '1', 15.0),
    (1, 1502, 'Sandra Pereira', 1, '0', 5.0),
    -- suspended: 0% prints nothing
    (7, 2001, 'Juliana Lima', 1, '1', 0.0);

INSERT INTO LicencaMaternidade VALUES
    (1, 1501, '2024-01-15', '2024-05-13');

INSERT INTO ConsultaSQL VALUES
    ('ReciboRescisao', '
SELECT r.CodigoEmpresa, r.CodigoFuncContr, r.Complementar,
       r.DiasSaldoSalario, r.DiasTrab, r.CodigoSaque, r.AvosFeriasProp,
       e.TipoEvento, e.CampoRescisao, er.CodigoEvento, e.CodigoEstrut, er.ValorEvento, er.ReferEvento,
       r.DataRescisao AS DATARESC,
       emp.CNPJ AS CNPJEmpresa, emp.RazaoSocial AS NomeEmpresa, emp.Endereco AS EnderecoEmpresa,
       emp.Bairro AS BairroEmpresa, emp.Municipio AS MunicipioEmpresa, emp.UF AS UFEmpresa,
       emp.CEP AS CEPEmpresa, emp.CNAE AS CNAEEmpresa,
       c.PIS AS PISEmpregado, c.Nome AS NomeEmpregado, c.Endereco AS EnderecoEmpregado,
       c.Bairro AS BairroEmpregado, c.Municipio AS MunicipioEmpregado, c.UF AS UFEmpregado,
       c.CEP AS CEPEmpregado, c.CTPS AS CTPSEmpregado, c.CPF AS CPFEmpregado, c.DataNascimento,
       r.RemuneracaoRescisoria, c.DataAdmissao, r.DataAviso, r.CausaAfastamento, r.CodigoAfastamento,
       c.Categoria AS CategoriaTrabalhador
  FROM Rescisao r
  JOIN Empresa emp ON emp.CodigoEmpresa = r.CodigoEmpresa
  JOIN Contrato c ON c.CodigoEmpresa = r.CodigoEmpresa AND c.CodigoFuncContr = r.CodigoFuncContr
  JOIN EventoRescisao er ON er.CodigoEmpresa = r.CodigoEmpresa AND er.CodigoFuncContr = r.CodigoFuncContr
                        AND er.Complementar = r.Complementar
  JOIN Evento e ON e.CodigoEvento = er.CodigoEvento
 ORDER BY r.CodigoEmpresa, r.CodigoFuncContr, r.Complementar, er.Sequencia'),
    ('Dependente02', '
SELECT CodigoDependente, Nome, DataNascimento
  FROM Dependente
 WHERE CodigoEmpresa = :pCodigoEmpresa AND CodigoFuncContr = :pCodigoFuncContr
   AND Parentesco = :pParentesco AND Sexo = :pSexo
 ORDER BY CodigoDependente');

-- The main query filtered the way a clerk prints, chosen with --consulta; the values come from --param, a whole
-- number as an integer and anything else (a date) as a text:
--   --consulta ReciboRescisaoEmpresa --param pCodigoEmpresa=7
--   --consulta ReciboRescisaoPeriodo --param pDataInicial=2024-03-01 --param pDataFinal=2024-04-30
--   --consulta ReciboRescisaoContrato --param pCodigoEmpresa=1 --param pCodigoFuncContr=1502
INSERT INTO ConsultaSQL VALUES
    ('ReciboRescisaoEmpresa', '
SELECT r.CodigoEmpresa, r.CodigoFuncContr, r.Complementar,
       r.DiasSaldoSalario, r.DiasTrab, r.CodigoSaque, r.AvosFeriasProp,
       e.TipoEvento, e.CampoRescisao, er.CodigoEvento, e.CodigoEstrut, er.ValorEvento, er.ReferEvento,
       r.DataRescisao AS DATARESC,
       emp.CNPJ AS CNPJEmpresa, emp.RazaoSocial AS NomeEmpresa, emp.Endereco AS EnderecoEmpresa,
       emp.Bairro AS BairroEmpresa, emp.Municipio AS MunicipioEmpresa, emp.UF AS UFEmpresa,
       emp.CEP AS CEPEmpresa, emp.CNAE AS CNAEEmpresa,
       c.PIS AS PISEmpregado, c.Nome AS NomeEmpregado, c.Endereco AS EnderecoEmpregado,
       c.Bairro AS BairroEmpregado, c.Municipio AS MunicipioEmpregado, c.UF AS UFEmpregado,
       c.CEP AS CEPEmpregado, c.CTPS AS CTPSEmpregado, c.CPF AS CPFEmpregado, c.DataNascimento,
       r.RemuneracaoRescisoria, c.DataAdmissao, r.DataAviso, r.CausaAfastamento, r.CodigoAfastamento,
       c.Categoria AS CategoriaTrabalhador
  FROM Rescisao r
  JOIN Empresa emp ON emp.CodigoEmpresa = r.CodigoEmpresa
  JOIN Contrato c ON c.CodigoEmpresa = r.CodigoEmpresa AND c.CodigoFuncContr = r.CodigoFuncContr
  JOIN EventoRescisao er ON er.CodigoEmpresa = r.CodigoEmpresa AND er.CodigoFuncContr = r.CodigoFuncContr
                        AND er.Complementar = r.Complementar
  JOIN Evento e ON e.CodigoEvento = er.CodigoEvento
 WHERE r.CodigoEmpresa = :pCodigoEmpresa
 ORDER BY r.CodigoEmpresa, r.CodigoFuncContr, r.Complementar, er.Sequencia'),
    ('ReciboRescisaoPeriodo', '
SELECT r.CodigoEmpresa, r.CodigoFuncContr, r.Complementar,
       r.DiasSaldoSalario, r.DiasTrab, r.CodigoSaque, r.AvosFeriasProp,
       e.TipoEvento, e.CampoRescisao, er.CodigoEvento, e.CodigoEstrut, er.ValorEvento, er.ReferEvento,
       r.DataRescisao AS DATARESC,
       emp.CNPJ AS CNPJEmpresa, emp.RazaoSocial AS NomeEmpresa, emp.Endereco AS EnderecoEmpresa,
       emp.Bairro AS BairroEmpresa, emp.Municipio AS MunicipioEmpresa, emp.UF AS UFEmpresa,
       emp.CEP AS CEPEmpresa, emp.CNAE AS CNAEEmpresa,
       c.PIS AS PISEmpregado, c.Nome AS NomeEmpregado, c.Endereco AS EnderecoEmpregado,
       c.Bairro AS BairroEmpregado, c.Municipio AS MunicipioEmpregado, c.UF AS UFEmpregado,
       c.CEP AS CEPEmpregado, c.CTPS AS CTPSEmpregado, c.CPF AS CPFEmpregado, c.DataNascimento,
       r.RemuneracaoRescisoria, c.DataAdmissao, r.DataAviso, r.CausaAfastamento, r.CodigoAfastamento,
       c.Categoria AS CategoriaTrabalhador
  FROM Rescisao r
  JOIN Empresa emp ON emp.CodigoEmpresa = r.CodigoEmpresa
  JOIN Contrato c ON c.CodigoEmpresa = r.CodigoEmpresa AND c.CodigoFuncContr = r.CodigoFuncContr
  JOIN EventoRescisao er ON er.CodigoEmpresa = r.CodigoEmpresa AND er.CodigoFuncContr = r.CodigoFuncContr
                        AND er.Complementar = r.Complementar
  JOIN Evento e ON e.CodigoEvento = er.CodigoEvento
 WHERE r.DataRescisao BETWEEN :pDataInicial AND :pDataFinal
 ORDER BY r.CodigoEmpresa, r.CodigoFuncContr, r.Complementar, er.Sequencia'),
    ('ReciboRescisaoContrato', '
SELECT r.CodigoEmpresa, r.CodigoFuncContr, r.Complementar,
       r.DiasSaldoSalario, r.DiasTrab, r.CodigoSaque, r.AvosFeriasProp,
       e.TipoEvento, e.CampoRescisao, er.CodigoEvento, e.CodigoEstrut, er.ValorEvento, er.ReferEvento,
       r.DataRescisao AS DATARESC,
       emp.CNPJ AS CNPJEmpresa, emp.RazaoSocial AS NomeEmpresa, emp.Endereco AS EnderecoEmpresa,
       emp.Bairro AS BairroEmpresa, emp.Municipio AS MunicipioEmpresa, emp.UF AS UFEmpresa,
       emp.CEP AS CEPEmpresa, emp.CNAE AS CNAEEmpresa,
       c.PIS AS PISEmpregado, c.Nome AS NomeEmpregado, c.Endereco AS EnderecoEmpregado,
       c.Bairro AS BairroEmpregado, c.Municipio AS MunicipioEmpregado, c.UF AS UFEmpregado,
       c.CEP AS CEPEmpregado, c.CTPS AS CTPSEmpregado, c.CPF AS CPFEmpregado, c.DataNascimento,
       r.RemuneracaoRescisoria, c.DataAdmissao, r.DataAviso, r.CausaAfastamento, r.CodigoAfastamento,
       c.Categoria AS CategoriaTrabalhador
  FROM Rescisao r
  JOIN Empresa emp ON emp.CodigoEmpresa = r.CodigoEmpresa
  JOIN Contrato c ON c.CodigoEmpresa = r.CodigoEmpresa AND c.CodigoFuncContr = r.CodigoFuncContr
  JOIN EventoRescisao er ON er.CodigoEmpresa = r.CodigoEmpresa AND er.CodigoFuncContr = r.CodigoFuncContr
                        AND er.Complementar = r.Complementar
  JOIN Evento e ON e.CodigoEvento = er.CodigoEvento
 WHERE r.CodigoEmpresa = :pCodigoEmpresa AND r.CodigoFuncContr = :pCodigoFuncContr
 ORDER BY r.CodigoEmpresa, r.CodigoFuncContr, r.Complementar, er.Sequencia');
