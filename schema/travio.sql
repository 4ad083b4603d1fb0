-- Database of the logbook program: every table, column, default and fixed row.
-- Types: Counter = INTEGER PRIMARY KEY AUTOINCREMENT; Long and Yes/No = INTEGER
-- (true stored as -1); Date/Time = DATETIME holding 'YYYY-MM-DD HH:MM:SS'.

CREATE TABLE T_KFZ (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  KZuFzg        TEXT NOT NULL UNIQUE,
  AnfKM         INTEGER,
  InspKM        INTEGER DEFAULT 0,
  InspDat       DATETIME DEFAULT '2002-01-01 00:00:00',
  Eingabeart    INTEGER,
  KFZID         INTEGER,
  Abgeschlossen INTEGER DEFAULT 0
);

CREATE TABLE T_vemo (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  KFZ       INTEGER,
  AbDat     DATETIME,
  AnDat     DATETIME,
  km_ab     INTEGER,
  km_an     INTEGER,
  Start     INTEGER,
  Ziel      INTEGER,
  Art       INTEGER,
  Zweck     INTEGER,
  Kategorie INTEGER,
  Fahrer    INTEGER,
  Bemerkung TEXT,
  Erfasst   DATETIME
);
CREATE INDEX IX_vemo_KFZ_AbDat ON T_vemo (KFZ, AbDat);
CREATE INDEX IX_vemo_KFZ_kman ON T_vemo (KFZ, km_an);
CREATE INDEX IX_vemo_Fahrer ON T_vemo (Fahrer);
CREATE INDEX IX_vemo_Fahrer_AnDat ON T_vemo (Fahrer, AnDat, KFZ);

CREATE TABLE T_basis (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CFID        TEXT,
  Einlesedat  DATETIME,
  Startzeit   DATETIME,
  Startkm     INTEGER,
  Zielzeit    DATETIME,
  Zielkm      INTEGER,
  KFZid       TEXT,
  CF          INTEGER,
  Art         TEXT,
  Ort         TEXT,
  Grund       TEXT,
  Kat         TEXT,
  bearbeitet  INTEGER DEFAULT 0
);
CREATE INDEX IX_basis_KFZid ON T_basis (KFZid, bearbeitet, Startzeit);
-- The index of the raw trips that wait to be entered and the table of their
-- counts with its triggers follow this script: mkdb adds them from
-- schema/WaitingRawTrips.h, which the program's update of older files uses too.
-- So does the journal's table (schema/Journal.h); the program writes its
-- starting records at the first open.

CREATE TABLE T_Merkpunkte (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Zeit      DATETIME,
  KM        INTEGER,
  Bemerkung TEXT,
  Fahrer    TEXT,
  KFZ       TEXT
);
CREATE INDEX IX_Merkpunkte_Zeit ON T_Merkpunkte (Zeit);

CREATE TABLE T_CF (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  CF     TEXT,
  Fahrer INTEGER
);
CREATE INDEX IX_CF_CF ON T_CF (CF);

CREATE TABLE T_Fahrer (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  Bezeichnung TEXT,
  Bemerkung   TEXT
);
CREATE INDEX IX_Fahrer_Bezeichnung ON T_Fahrer (Bezeichnung);

CREATE TABLE T_Orte (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  Bezeichnung TEXT UNIQUE
);

CREATE TABLE T_Zweck (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  Bezeichnung TEXT UNIQUE
);

CREATE TABLE T_Kategorie (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  Bezeichnung TEXT UNIQUE
);

CREATE TABLE T_ART (
  ID          INTEGER PRIMARY KEY,
  Abkuerzung  TEXT,
  Bezeichnung TEXT
);

CREATE TABLE T_STAMMFAHRTEN (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Von       INTEGER,
  Nach      INTEGER,
  KM        INTEGER,
  Zweck     INTEGER,
  Kategorie INTEGER,
  Art       INTEGER
);

CREATE TABLE T_Optionen (
  ID             INTEGER PRIMARY KEY AUTOINCREMENT,
  lKFZ           INTEGER,
  KFZ            INTEGER,
  Fensterpos_X   INTEGER,
  Fensterpos_Y   INTEGER,
  Muster         INTEGER,
  tFahrt         INTEGER,
  V              INTEGER,
  Betriebssystem INTEGER,
  Schnittstelle  INTEGER,
  CF_Pfad        TEXT,
  DS_Pfad        TEXT
);

CREATE TABLE T_FILTER (
  ID        INTEGER PRIMARY KEY,
  AbDat     TEXT,
  AnDat     TEXT,
  Von       TEXT,
  Nach      TEXT,
  km_ab     TEXT,
  km_an     TEXT,
  KFZ       TEXT,
  Fahrer    TEXT,
  Zweck     TEXT,
  Kategorie TEXT,
  Art       TEXT,
  Bemerkung TEXT
);

-- The fixed rows the program relies on follow too: mkdb adds them from
-- schema/FixedRows.h, which a new logbook on a server gets as well.
