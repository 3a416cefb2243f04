-- The shipped ledger. Column order is the file format: every table is read by ordinal.
-- Dates are ISO text (YYYY-MM-DD); amounts are numbers (integers stay integers).
BEGIN;
CREATE TABLE "sample" (
  "日付" DATE,
  "費目" TEXT,
  "摘要" TEXT,
  "出金" NUMERIC,
  "入金" NUMERIC,
  "税金" SMALLINT,
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE "場所種類" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "場所" TEXT
);
CREATE TABLE "費目" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "費目" TEXT
);
CREATE TABLE "年" (
  "年" INTEGER
);
CREATE TABLE "定期収支" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "指定年" TEXT,
  "指定月" TEXT,
  "指定日" SMALLINT,
  "期限年月日" DATE,
  "金額" INTEGER,
  "場所" TEXT,
  "処理日" DATE,
  "費目" TEXT,
  "摘要" TEXT,
  "percent" SMALLINT
);
CREATE TABLE "年間予算" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE "月間予算" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT
);
INSERT INTO "場所種類" ("場所") VALUES ('現金');
CREATE TABLE "現金" (
  "日付" DATE,
  "費目" TEXT,
  "摘要" TEXT,
  "出金" NUMERIC,
  "入金" NUMERIC,
  "税金" SMALLINT,
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT
);
COMMIT;
